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

} // namespace kinlark
