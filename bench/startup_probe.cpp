// The host's start-up, unchanged, ending at the first paint of the home screen.
#include "first_paint_exit.h"

#include "app_delegate.h"
#include "main_window.h"
#include "my_home_page.h"
#include "platform/font_configuration_preload.h"

int main(int argc, char *argv[])
{
    kinlark::startPreloadingFontConfiguration();
    QApplication application(argc, argv);
    FirstPaintExit exit([](QObject *watched) { return qobject_cast<kinlark::MyHomePage *>(watched) != nullptr; });
    kinlark::AppDelegate delegate(application);
    kinlark::MainWindow window;
    window.show();
    return application.exec();
}
