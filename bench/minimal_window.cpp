// The baseline: a Qt Widgets program that shows one window and ends at its first paint.
#include "first_paint_exit.h"

#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Hello"));
    FirstPaintExit exit([&window](QObject *watched) { return watched == &window; });
    window.resize(1024, 720);
    window.show();
    return application.exec();
}
