#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>

namespace kinlark {

// Square thumbnails with rounded corners of image files, made on a worker thread and kept in
// memory, so that painting a list row never decodes a photo. A file that cannot be read as an
// image gives a null thumbnail.
class ThumbnailCache : public QObject
{
    Q_OBJECT

public:
    ThumbnailCache(QSize size, qreal cornerRadius, QObject *parent = nullptr);

    // The thumbnail of the existing file `path`, or a null image while it is being made (then
    // thumbnailReady() follows) or when the file is not a readable image.
    QImage thumbnail(const QString &path, qreal devicePixelRatio);

    // Whether a thumbnail is still being made.
    bool isMaking() const { return !_pending.isEmpty(); }

    // The centre of the picture at `path` at `pixelSize` with rounded corners, made from the
    // picture's thumbnail in the desktop's shared cache (PhotoThumbnails).
    static QImage makeThumbnail(const QString &path, QSize pixelSize, qreal cornerRadius);

signals:
    void thumbnailReady();

private:
    QSize _size;
    qreal _cornerRadius;
    QCache<QString, QImage> _images;
    QSet<QString> _pending;
};

} // namespace kinlark
