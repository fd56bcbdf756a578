#include "images/thumbnail_picture.h"

#include "images/image_bytes.h"
#include "images/image_decode_error.h"

#include <QBuffer>
#include <QImageReader>

namespace kinlark {

ThumbnailSize sizeCovering(QSize picture, int shorterSide)
{
    for (const ThumbnailSize size : thumbnailSizes) {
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
    const QSize target = thumbnailPixels(upright, picture.size);
    if (target != upright)
        reader.setScaledSize(turned ? target.transposed() : target);
    picture.image = reader.read();
    if (picture.image.isNull())
        throw ImageDecodeError(QStringLiteral("Cannot read image: ") + reader.errorString());
    return picture;
}

} // namespace kinlark
