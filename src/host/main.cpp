#include "app_delegate.h"
#include "main_window.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("kinlark"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/host/kinlark.svg")));
    kinlark::AppDelegate delegate(application);
    kinlark::MainWindow window;
    window.show();
    return application.exec();
}
