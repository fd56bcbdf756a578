/*
 * Identifies a picture file for the thumbnail cache by stat alone: its absolute path becomes the
 * cache URI, and stat's whole-second modification time becomes its stamp.
 */
#include "images/photo_identity.h"

#include "images/thumbnail_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace kinlark {

std::optional<PhotoIdentity> PhotoIdentity::of(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray encoded = QFile::encodeName(absolute);
    struct stat status
    {};
    // Directories, devices and files the user cannot read give no identity.
    if (::stat(encoded.constData(), &status) != 0 || !S_ISREG(status.st_mode) || ::access(encoded.constData(), R_OK))
        return std::nullopt;
    return PhotoIdentity{ThumbnailLocation::fileUri(absolute), qint64(status.st_mtime)};
}

} // namespace kinlark
