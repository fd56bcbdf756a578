#include "images/thumbnail_picture.h"

#include "images/picture_reader.h"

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
    PictureReader picture(bytes);
    QImageReader &reader = picture.reader();
    const QSize stored = picture.storedSize();

    // Scaling applies to the picture as stored, before it is turned upright.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = turned ? stored.transposed() : stored;
    ThumbnailPicture decoded;
    decoded.pictureSize = upright;
    decoded.size = sizeCovering(upright, shorterSide);
    const QSize thumbnail = thumbnailPixels(upright, decoded.size);
    // A panorama's thumbnail, even x-large, is too low for the side: the picture is decoded as
    // high as the side asks (never enlarged), and its thumbnail scaled from that.
    const QSize target = std::min(thumbnail.width(), thumbnail.height()) >= shorterSide
        ? thumbnail
        : upright.scaled(QSize(shorterSide, shorterSide), Qt::KeepAspectRatioByExpanding).boundedTo(upright);
    if (target != upright)
        reader.setScaledSize(turned ? target.transposed() : target);
    decoded.image = picture.read();
    decoded.thumbnail = target == thumbnail
        ? decoded.image
        : decoded.image.scaled(thumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return decoded;
}

} // namespace kinlark
