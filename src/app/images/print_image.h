#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

namespace kinlark {

// The resolution an image is embedded at: enough for print, far less than a camera's.
inline constexpr qreal printDotsPerInch = 300;

// Decodes an encoded image (any format Qt reads; turned upright by its EXIF orientation) as the
// part that covers a box of `boxPoints`: scaled with its proportions kept until it covers the
// box, centred, the overflow cut off, and at no more than the print resolution for that box.
// JPEG files are decoded at reduced scale. Throws ImageDecodeError when the data is no readable image.
QImage decodeForPrint(const QByteArray &bytes, QSizeF boxPoints);

// The pixels a length of `points` takes at the print resolution, rounded up.
int printPixels(qreal points);

// The part of a decoded picture (a thumbnail, upright) that covers a box of `boxPoints`, cut and
// scaled as decodeForPrint would: never enlarged. Throws ImageDecodeError for a null image.
QImage printImageOf(const QImage &image, QSizeF boxPoints);

// The print image of the photo file at `path` for a box of `boxPoints`, made from the photo's
// thumbnail in the desktop's cache: the photo itself is decoded (once, at thumbnail size, writing
// the thumbnail for the next time) only when no current thumbnail has enough pixels. Blocks.
// Throws ImageDecodeError when the photo cannot be read.
QImage printImageOfPhoto(const QString &path, QSizeF boxPoints);

} // namespace kinlark
