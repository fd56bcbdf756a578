#include "app_delegate.h"

#include "toolkit/icons.h"

#include <QGuiApplication>
#include <QIcon>

// The host's resources are linked from a static library: they must be named to be kept.
static void initHostResources()
{
    Q_INIT_RESOURCE(kinlark);
}

namespace kinlark {

AppDelegate::AppDelegate(QGuiApplication &application)
{
    initHostResources();
    QGuiApplication::setDesktopFileName(QStringLiteral("kinlark"));
    QGuiApplication::setWindowIcon(svgIcon(QStringLiteral(":/host/kinlark.svg")));
    application.setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

} // namespace kinlark
