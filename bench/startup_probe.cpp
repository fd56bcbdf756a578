// The host's start-up, unchanged, ending at the first paint of the home screen; with --list-rows at
// the first paint of the Animals list showing rows, with --list-with-pictures once those rows show
// their pictures;
// with --scroll it then scrolls that list page by page to its end and prints the frame times.
#include "first_paint_exit.h"
#include "list_scroll.h"
#include "list_watch.h"

#include "app_delegate.h"
#include "main_window.h"
#include "my_home_page.h"
#include "platform/font_configuration_preload.h"

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    kinlark::startPreloadingFontConfiguration();
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    std::unique_ptr<QObject> end;
    if (arguments.contains(QStringLiteral("--scroll"))) {
        end = std::make_unique<ListWatch>([](QListView *list) {
            const ScrollFrames frames = scrollPageByPage(list);
            std::printf("%.3f %.3f %d %.3f\n", frames.worstMs, frames.medianMs, frames.count, frames.worstPicturesMs);
            std::fflush(nullptr);
            std::_Exit(0);
        });
    } else if (arguments.contains(QStringLiteral("--list-with-pictures"))
               || arguments.contains(QStringLiteral("--list-rows"))) {
        end = std::make_unique<ListWatch>(
            [](QListView *) {
                std::fflush(nullptr);
                std::_Exit(0);
            },
            arguments.contains(QStringLiteral("--list-with-pictures")));
    } else {
        end = std::make_unique<FirstPaintExit>(
            [](QObject *watched) { return qobject_cast<kinlark::MyHomePage *>(watched) != nullptr; });
    }
    kinlark::AppDelegate delegate(application);
    kinlark::MainWindow window;
    window.show();
    return application.exec();
}
