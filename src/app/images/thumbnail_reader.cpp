#include "images/thumbnail_reader.h"

#include "images/thumbnail_attributes.h"

#include <QFile>
#include <QImageReader>

#include <cstdlib>

namespace kinlark {

namespace {

bool sameUri(const QString &stored, const PhotoIdentity &picture)
{
    return stored == QLatin1String(picture.uri);
}

bool sameModified(const QString &stored, const PhotoIdentity &picture)
{
    bool isNumber = false;
    const qint64 seconds = stored.trimmed().toLongLong(&isNumber);
    return isNumber && seconds == picture.modified;
}

bool carries(const QImage &image, const PhotoIdentity &picture)
{
    return sameUri(image.text(thumb::uri), picture) && sameModified(image.text(thumb::modified), picture);
}

// Text chunks may come before or after the image data: those before are known without decoding,
// and one that names another picture spares the decode.
bool mayCarry(const QImageReader &reader, const PhotoIdentity &picture)
{
    const QString uri = reader.text(thumb::uri);
    const QString modified = reader.text(thumb::modified);
    return (uri.isEmpty() || sameUri(uri, picture)) && (modified.isEmpty() || sameModified(modified, picture));
}

// Opens the file and tells whether it starts as a PNG does; it is read from its start again after.
bool isPng(QFile &file)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return file.open(QIODevice::ReadOnly) && file.peek(signature.size()) == signature;
}

// The picture's own size as the thumbnail states it; an empty size when it does not.
QSize statedPictureSize(const QImage &image)
{
    bool wide = false, high = false;
    const int width = image.text(thumb::imageWidth).toInt(&wide);
    const int height = image.text(thumb::imageHeight).toInt(&high);
    return wide && high && width > 0 && height > 0 ? QSize(width, height) : QSize();
}

} // namespace

std::optional<Thumbnail> ThumbnailReader::read(const QString &path, const PhotoIdentity &picture, ThumbnailSize size)
{
    QFile file(path);
    if (!isPng(file))
        return std::nullopt;
    QImageReader reader(&file, "png");
    reader.setAutoTransform(false);
    if (!mayCarry(reader, picture))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull() || !carries(image, picture))
        return std::nullopt;

    // The longer side is the size's edge, unless the picture itself is smaller and this is all of it.
    const int edge = edgeOf(size);
    const int longer = std::max(image.width(), image.height());
    const QSize stated = statedPictureSize(image);
    const bool wholePicture = stated == image.size();
    if (longer > edge || (longer < edge && !wholePicture))
        return std::nullopt;
    // Where the picture's size is stated, its proportions are kept (give or take the rounding).
    if (stated.isValid()) {
        const QSize expected = thumbnailPixels(stated, size);
        if (std::abs(expected.width() - image.width()) > 1 || std::abs(expected.height() - image.height()) > 1)
            return std::nullopt;
    }
    return Thumbnail{std::move(image), wholePicture};
}

bool ThumbnailReader::isCurrentFailure(const QString &path, const PhotoIdentity &picture)
{
    QFile file(path);
    if (!isPng(file))
        return false;
    const QImage image = QImageReader(&file, "png").read();
    return !image.isNull() && carries(image, picture);
}

} // namespace kinlark
