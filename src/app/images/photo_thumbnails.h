#pragma once

#include "images/thumbnail_location.h"
#include "images/thumbnail_reader.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace kinlark {

// The thumbnails of picture files, from the desktop's shared cache: a current thumbnail is used
// without opening the picture (whoever made it); otherwise the picture is decoded once at the
// thumbnail's size and the thumbnail written for the next time. The cache is only an aid: a
// thumbnail that cannot be written (a read-only or full disk) is still returned, and one that is
// damaged, of another size or out of date is made again. Safe to use from any thread.
class PhotoThumbnails
{
public:
    PhotoThumbnails();
    explicit PhotoThumbnails(ThumbnailLocation location);

    // A thumbnail of the picture at `path` with at least `shorterSide` pixels on its shorter side
    // (or the whole picture, when it has fewer), of the smallest size that has them. Blocks.
    // Throws ImageDecodeError when the picture cannot be read or decoded; a failure to decode is
    // recorded in the cache.
    Thumbnail covering(const QString &path, int shorterSide) const;
    // The same on Qt's global thread pool.
    QFuture<Thumbnail> coveringInBackground(const QString &path, int shorterSide) const;

    // The current thumbnail in the cache, if any; never opens the picture.
    std::optional<Thumbnail> find(const QString &path, int shorterSide) const;
    // Whether the cache records that this very picture could not be thumbnailed.
    bool hasFailed(const QString &path) const;

    const ThumbnailLocation &location() const { return _location; }

private:
    ThumbnailLocation _location;
};

} // namespace kinlark
