#include "images/photo_thumbnails.h"

#include "async/background.h"
#include "images/image_decode_error.h"
#include "images/thumbnail_picture.h"
#include "images/thumbnail_writer.h"

#include <QFile>

namespace kinlark {

namespace {

QByteArray readPicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImageDecodeError(QStringLiteral("Cannot read image file %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

bool covers(const Thumbnail &thumbnail, int shorterSide)
{
    return thumbnail.wholePicture || std::min(thumbnail.image.width(), thumbnail.image.height()) >= shorterSide;
}

} // namespace

PhotoThumbnails::PhotoThumbnails() : PhotoThumbnails(ThumbnailLocation::standard()) {}

PhotoThumbnails::PhotoThumbnails(ThumbnailLocation location) : _location(std::move(location)) {}

std::optional<Thumbnail> PhotoThumbnails::find(const QString &path, int shorterSide) const
{
    const std::optional<PhotoIdentity> picture = PhotoIdentity::of(path);
    if (!picture)
        return std::nullopt;
    // A size whose edge is below the side wanted is never made for it (sizeCovering).
    for (const ThumbnailSize size : thumbnailSizes) {
        if (edgeOf(size) < shorterSide && size != ThumbnailSize::XLarge)
            continue;
        std::optional<Thumbnail> found = ThumbnailReader::read(_location.path(size, picture->uri), *picture, size);
        if (found && covers(*found, shorterSide))
            return found;
    }
    return std::nullopt;
}

Thumbnail PhotoThumbnails::covering(const QString &path, int shorterSide) const
{
    if (std::optional<Thumbnail> found = find(path, shorterSide))
        return std::move(*found);

    const std::optional<PhotoIdentity> picture = PhotoIdentity::of(path);
    const QByteArray bytes = readPicture(path);
    ThumbnailPicture decoded;
    try {
        decoded = decodeThumbnail(bytes, shorterSide);
    } catch (const ImageDecodeError &) {
        if (picture) {
            try {
                ThumbnailWriter::writeFailure(_location.failurePath(picture->uri), *picture);
            } catch (const ThumbnailWriteError &) {}
        }
        throw;
    }
    // Written for the picture as it was identified before it was read: a picture changed
    // meanwhile has a newer time, and its thumbnail is simply made again next time.
    if (picture) {
        try {
            ThumbnailWriter::write(_location.path(decoded.size, picture->uri), decoded.thumbnail, *picture,
                                   decoded.pictureSize, bytes.size());
        } catch (const ThumbnailWriteError &) {
            // The cache cannot take it now; the picture is decoded again next time.
        }
    }
    const bool wholePicture = decoded.image.size() == decoded.pictureSize;
    return Thumbnail{std::move(decoded.image), wholePicture};
}

QFuture<Thumbnail> PhotoThumbnails::coveringInBackground(const QString &path, int shorterSide) const
{
    return runInBackground([thumbnails = *this, path, shorterSide] { return thumbnails.covering(path, shorterSide); });
}

bool PhotoThumbnails::hasFailed(const QString &path) const
{
    const std::optional<PhotoIdentity> picture = PhotoIdentity::of(path);
    return picture && ThumbnailReader::isCurrentFailure(_location.failurePath(picture->uri), *picture);
}

} // namespace kinlark
