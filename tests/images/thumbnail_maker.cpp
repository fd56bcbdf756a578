// Makes the thumbnails of photos in a cache, as a Kinlark process of its own does:
// thumbnail_maker <cache root> <shorter side> <photo>... prints each thumbnail's size.
#include "images/photo_thumbnails.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4)
        return 2;
    const kinlark::PhotoThumbnails thumbnails{kinlark::ThumbnailLocation(arguments.at(1))};
    for (const QString &photo : arguments.mid(3)) {
        const QSize size = thumbnails.covering(photo, arguments.at(2).toInt()).image.size();
        std::printf("%dx%d\n", size.width(), size.height());
    }
    return 0;
}
