#pragma once

#include <QFuture>
#include <QImage>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace kinlark {

// A photo that cannot be read or copied; what() says why.
class PhotoFileError : public std::runtime_error
{
public:
    explicit PhotoFileError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The extension of a file name with its dot and in its own letter case, taken from the last dot
// of the last path component: "Bella.JPG" gives ".JPG", "a.b.png" gives ".png"; a name without a
// dot, or whose only dot leads it (".hidden"), gives "".
QString photoExtension(const QString &sourcePath);

// The name of a photo copy: milliseconds + "_" + microseconds since the epoch + extension.
QString photoCopyName(std::int64_t milliseconds, std::int64_t microseconds, const QString &extension);

// Copies an image file into `folder` (created with its parents) under a name made from two
// readings of the clock, and returns the copy's full path. The whole picture is decoded first as
// the pedigree chart decodes it; one that cannot be (a truncated JPEG, say) is refused. An
// existing name is never reused: the clock is read again. Blocks; throws PhotoFileError.
QString copyPhotoInto(const QString &sourcePath, const QString &folder);
// The same on a background thread.
QFuture<QString> copyPhotoIntoInBackground(QString sourcePath, QString folder);

// The centred square of the picture, upright as its EXIF orientation says, at `side` pixels, from
// the picture's current thumbnail (made when there is none). A null image when the file cannot be
// read.
QImage loadSquarePreview(const QString &path, int side);
QFuture<QImage> loadSquarePreviewInBackground(QString path, int side);

} // namespace kinlark
