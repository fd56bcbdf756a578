#include "images/thumbnail_cache.h"

#include "async/background.h"
#include "images/photo_thumbnails.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFuture>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace kinlark {

namespace {

// About 1,500 thumbnails at 56 by 56 on a high-density screen.
constexpr qsizetype cacheBytes = 80 * 1024 * 1024;

qsizetype costOf(const QImage &image)
{
    return std::max<qsizetype>(image.sizeInBytes(), 1);
}

} // namespace

ThumbnailCache::ThumbnailCache(QSize size, qreal cornerRadius, QObject *parent)
    : QObject(parent), _size(size), _cornerRadius(cornerRadius), _images(cacheBytes)
{}

QImage ThumbnailCache::thumbnail(const QString &path, qreal devicePixelRatio)
{
    const QFileInfo file(path);
    // A file replaced under the same name gets a new thumbnail.
    const QString key = path + QLatin1Char('|') + QString::number(file.lastModified().toMSecsSinceEpoch())
        + QLatin1Char('|') + QString::number(devicePixelRatio);
    if (const QImage *image = _images.object(key))
        return *image;
    if (_pending.contains(key))
        return {};

    _pending.insert(key);
    const QSize pixelSize = _size * devicePixelRatio;
    const qreal radius = _cornerRadius * devicePixelRatio;
    QFuture<QImage> future = runInBackground([path, pixelSize, radius, devicePixelRatio] {
        QImage image = makeThumbnail(path, pixelSize, radius);
        image.setDevicePixelRatio(devicePixelRatio);
        return image;
    });
    // A picture that cannot be read is cached as an empty thumbnail, like an unreadable one.
    future.then(this, [this, key](QFuture<QImage> finished) {
        QImage image;
        try {
            image = finished.result();
        } catch (...) {}
        _pending.remove(key);
        _images.insert(key, new QImage(image), costOf(image));
        emit thumbnailReady();
    });
    return {};
}

QImage ThumbnailCache::makeThumbnail(const QString &path, QSize pixelSize, qreal cornerRadius)
{
    // The picture comes from the photo's thumbnail in the desktop's cache (normal, or larger on a
    // dense screen), made and kept there when missing; a photo the cache records as undecodable
    // is not decoded again on every start.
    const PhotoThumbnails thumbnails;
    if (thumbnails.hasFailed(path))
        return {};
    QImage picture;
    try {
        picture = thumbnails.covering(path, std::max(pixelSize.width(), pixelSize.height())).image;
    } catch (const std::exception &) {
        return {};
    }
    // The centre part with the row's proportions, scaled down to it as it is drawn.
    const qreal scale =
        std::min(qreal(picture.width()) / pixelSize.width(), qreal(picture.height()) / pixelSize.height());
    const QSizeF part = QSizeF(pixelSize) * scale;
    const QRectF source(QPointF((picture.width() - part.width()) / 2, (picture.height() - part.height()) / 2), part);

    QImage thumbnail(pixelSize, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixelSize)), cornerRadius, cornerRadius);
    painter.setClipPath(corners);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixelSize)), picture, source);
    painter.end();
    return thumbnail;
}

} // namespace kinlark
