#include "images/thumbnail_picture.h"

#include "images/image_bytes.h"
#include "images/image_decode_error.h"

#include <QBuffer>
#include <QImageReader>

namespace kinlark {

ThumbnailSize sizeCovering(QSize picture, int shorterSide)
{
    for (const ThumbnailSize size : thumbnailSizes) {
        // A smaller size could hold only a tiny picture whole, which this one holds as well: the
        // thumbnail is then where a reader wanting this side looks first.
        if (edgeOf(size) < shorterSide)
            continue;
        const QSize thumbnail = thumbnailPixels(picture, size);
        if (thumbnail == picture || std::min(thumbnail.width(), thumbnail.height()) >= shorterSide)
            return size;
    }
    return ThumbnailSize::XLarge;
}

ThumbnailPicture decodeThumbnail(const QByteArray &bytes, int shorterSide)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        throw ImageDecodeError(QStringLiteral("Cannot read image: ") + reader.errorString());
    if (reader.format() == "jpeg" && isTruncatedJpeg(bytes))
        throw ImageDecodeError(QStringLiteral("Cannot read image: the JPEG data is truncated"));

    // Scaling applies to the picture as stored, before it is turned upright.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = turned ? stored.transposed() : stored;
    ThumbnailPicture picture;
    picture.pictureSize = upright;
    picture.size = sizeCovering(upright, shorterSide);
    const QSize thumbnail = thumbnailPixels(upright, picture.size);
    // A panorama's thumbnail, even x-large, is too low for the side: the picture is decoded as
    // high as the side asks (never enlarged), and its thumbnail scaled from that.
    const QSize target = std::min(thumbnail.width(), thumbnail.height()) >= shorterSide
        ? thumbnail
        : upright.scaled(QSize(shorterSide, shorterSide), Qt::KeepAspectRatioByExpanding).boundedTo(upright);
    if (target != upright)
        reader.setScaledSize(turned ? target.transposed() : target);
    picture.image = reader.read();
    if (picture.image.isNull())
        throw ImageDecodeError(QStringLiteral("Cannot read image: ") + reader.errorString());
    picture.thumbnail = target == thumbnail
        ? picture.image
        : picture.image.scaled(thumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace kinlark
