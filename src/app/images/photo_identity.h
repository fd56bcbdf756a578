#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kinlark {

// What a thumbnail must carry to be the current one of a picture file: the file's URI and its
// modification time in whole seconds since 1970, as stat gives it.
struct PhotoIdentity
{
    QByteArray uri;
    qint64 modified = 0;

    // The identity of the file at `path` now, without opening it; none when it is no readable
    // file (its thumbnail is then neither looked at nor written).
    static std::optional<PhotoIdentity> of(const QString &path);

    friend bool operator==(const PhotoIdentity &, const PhotoIdentity &) = default;
};

} // namespace kinlark
