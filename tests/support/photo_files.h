#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace kinlark::testing {

// A picture whose left half is `left` and right half is `right`, as stored (before any EXIF turn).
QImage twoColourImage(int width, int height, const QColor &left = Qt::red, const QColor &right = Qt::blue);

// Saves `image` as a JPEG carrying an EXIF orientation tag (1 upright, 6 turned 90° clockwise for
// display, ...), as cameras and phones write it. Returns false when the file cannot be written.
bool writeJpegWithOrientation(const QString &path, const QImage &image, int orientation);

// Saves a JPEG of `size` and cuts it off after two thirds of its bytes, as an interrupted copy
// leaves it: it still opens, and libjpeg fills the missing rows with grey.
bool writeTruncatedJpeg(const QString &path, const QSize &size);
// True when `colour` is clearly more `reference` than anything else (JPEG shifts colours a little).
bool looksLike(const QColor &colour, const QColor &reference);

} // namespace kinlark::testing
