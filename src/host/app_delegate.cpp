#include "app_delegate.h"

#include <QGuiApplication>

namespace kinlark {

AppDelegate::AppDelegate(QGuiApplication &application)
{
    application.setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

} // namespace kinlark
