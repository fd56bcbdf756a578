#pragma once

#include "images/photo_identity.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <stdexcept>

namespace kinlark {

// A thumbnail that could not be written; what() says why.
class ThumbnailWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes thumbnails into the cache the way every program sharing it expects: missing folders
// are created readable by the owner only (0700), the PNG is written readable by the owner only
// (0600) under a temporary name in its final folder and then renamed over the final name, so a
// reader never sees half a file and two programs writing the same thumbnail leave one whole file.
class ThumbnailWriter
{
public:
    // Writes `image` (8-bit RGBA) as the thumbnail at `path` of the picture `picture`, whose file
    // is `fileSize` bytes of `pictureSize` pixels (upright). Throws ThumbnailWriteError.
    static void write(const QString &path, const QImage &image, const PhotoIdentity &picture, QSize pictureSize,
                      qint64 fileSize);
    // Records at `path` that `picture` could not be thumbnailed: a 1×1 transparent PNG that
    // carries its URI and modification time. Throws ThumbnailWriteError.
    static void writeFailure(const QString &path, const PhotoIdentity &picture);

    // Creates `folder` and any missing parents with mode 0700. Throws ThumbnailWriteError.
    static void makeFolder(const QString &folder);
};

} // namespace kinlark
