#pragma once

#include "images/photo_identity.h"
#include "images/thumbnail_size.h"

#include <QImage>

#include <optional>

namespace kinlark {

// A thumbnail read from the cache.
struct Thumbnail
{
    QImage image;
    // Whether the image holds every pixel of the picture (one smaller than the size's edge).
    bool wholePicture = false;
};

// Reads thumbnails from the cache, whoever made them, and tells whether they may be used: a
// thumbnail is current only while it is a whole PNG that carries the picture's URI and
// modification time (Thumb::URI, Thumb::MTime) and whose size is the one its folder stands for.
class ThumbnailReader
{
public:
    // The current thumbnail of `picture` at `path`, a thumbnail of `size`; none when the file is
    // missing, no PNG, cut short, of another size, or of another or an older picture.
    static std::optional<Thumbnail> read(const QString &path, const PhotoIdentity &picture, ThumbnailSize size);

    // Whether `path` records that this very picture could not be thumbnailed.
    static bool isCurrentFailure(const QString &path, const PhotoIdentity &picture);
};

} // namespace kinlark
