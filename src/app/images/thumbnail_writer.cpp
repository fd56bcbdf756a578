/*
 * Writes cache thumbnails as PNGs that carry the picture's identity as text entries, through a
 * temporary file that is renamed over the target. write and writeFailure both stamp the URI,
 * modification time and software name through setIdentity, then hand the image to writeInPlace.
 * writeInPlace creates the folder with makeFolder, writes into a QTemporaryFile beside the target
 * and renames it into place. Every failure becomes a ThumbnailWriteError whose text is the path, a
 * colon and the reason, taken from Qt's error string or from strerror(errno).
 */
#include "images/thumbnail_writer.h"

#include "images/thumbnail_attributes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kinlark {

namespace {

[[noreturn]] void fail(const QString &what, const QString &reason)
{
    throw ThumbnailWriteError(QStringLiteral("%1: %2").arg(what, reason).toStdString());
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes the PNG under a fresh temporary name beside `path` (QTemporaryFile makes it 0600) and
// renames it into place.
void writeInPlace(const QString &path, QImage image)
{
    const QString folder = QFileInfo(path).path();
    ThumbnailWriter::makeFolder(folder);
    // The temporary lives in the target's own folder so the rename stays on one filesystem and
    // replaces the target in one step.
    QTemporaryFile file(folder + QStringLiteral("/.kinlark-XXXXXX.png"));
    if (!file.open())
        fail(path, file.errorString());
    QImageWriter writer(&file, "png");
    if (!writer.write(image) || !file.flush())
        fail(path, file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString());
    file.close();
    // Renamed only after close, so every byte is on disk under the temporary name first; rename
    // replaces an existing thumbnail.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        fail(path, systemReason());
    // Any throw before this point lets QTemporaryFile's destructor delete the temporary; after the
    // rename that name no longer exists.
    file.setAutoRemove(false);
}

void setIdentity(QImage &image, const PhotoIdentity &picture)
{
    image.setText(thumb::uri, QString::fromLatin1(picture.uri));
    image.setText(thumb::modified, QString::number(picture.modified));
    image.setText(thumb::software, QStringLiteral("Kinlark"));
}

} // namespace

void ThumbnailWriter::write(const QString &path, const QImage &image, const PhotoIdentity &picture, QSize pictureSize,
                            qint64 fileSize)
{
    // Converted to 32-bit ARGB so the PNG is written with an alpha channel.
    QImage thumbnail = image.convertToFormat(QImage::Format_ARGB32);
    setIdentity(thumbnail, picture);
    thumbnail.setText(thumb::fileSize, QString::number(fileSize));
    thumbnail.setText(thumb::imageWidth, QString::number(pictureSize.width()));
    thumbnail.setText(thumb::imageHeight, QString::number(pictureSize.height()));
    writeInPlace(path, std::move(thumbnail));
}

void ThumbnailWriter::writeFailure(const QString &path, const PhotoIdentity &picture)
{
    QImage record(1, 1, QImage::Format_ARGB32);
    record.fill(Qt::transparent);
    setIdentity(record, picture);
    writeInPlace(path, std::move(record));
}

void ThumbnailWriter::makeFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(clean).isDir())
        return;
    const QString parent = QFileInfo(clean).path();
    // The recursion stops at the root, whose parent path is itself.
    if (parent != clean)
        makeFolder(parent);
    // EEXIST is tolerated because another program may create the same folder at the same moment;
    // the next check still rejects a non-folder.
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) != 0 && errno != EEXIST)
        fail(clean, systemReason());
    if (!QFileInfo(clean).isDir())
        fail(clean, QStringLiteral("not a folder"));
}

} // namespace kinlark
