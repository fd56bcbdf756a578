/*
 * Starts preloading the font configuration before QApplication exists, then runs the event loop.
 */
#include "app_delegate.h"
#include "main_window.h"
#include "platform/font_configuration_preload.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    kinlark::startPreloadingFontConfiguration();
    QApplication application(argc, argv);
    kinlark::AppDelegate delegate(application);
    kinlark::MainWindow window;
    window.show();
    return application.exec();
}
