#pragma once

#include "images/thumbnail_size.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace kinlark {

// A picture decoded for a thumbnail.
struct ThumbnailPicture
{
    // The picture with at least the side asked for on its shorter side (or whole).
    QImage image;
    // Its thumbnail of `size`: the same image, except for a panorama too wide for any thumbnail
    // to have that side.
    QImage thumbnail;
    // The picture's own size, upright.
    QSize pictureSize;
    ThumbnailSize size = ThumbnailSize::Normal;
};

// The smallest thumbnail size at least `shorterSide` across whose thumbnail of a picture of
// `picture` pixels (upright) has at least `shorterSide` pixels on its shorter side, or holds the
// whole picture; x-large when none does.
ThumbnailSize sizeCovering(QSize picture, int shorterSide);

// Decodes the encoded picture `bytes` (any format Qt reads, turned upright by its EXIF
// orientation) as its thumbnail of the size sizeCovering chooses; JPEG is scaled while it is
// decoded. Throws ImageDecodeError when the bytes are no readable picture or a JPEG is cut short.
ThumbnailPicture decodeThumbnail(const QByteArray &bytes, int shorterSide);

} // namespace kinlark
