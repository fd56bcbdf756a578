#pragma once

#include "images/thumbnail_size.h"

#include <QByteArray>
#include <QString>

namespace kinlark {

// Where the desktop's shared thumbnail cache keeps the thumbnail of a file: under
// $XDG_CACHE_HOME/thumbnails (~/.cache/thumbnails when that is unset or not absolute), in the
// size's folder, named by the MD5 of the file's URI in hexadecimal with ".png"; the record that a
// picture could not be thumbnailed lies under fail/kinlark/ by the same name.
class ThumbnailLocation
{
public:
    // The cache in `root` (the "thumbnails" folder itself).
    explicit ThumbnailLocation(QString root);
    // The user's cache, as the environment names it now.
    static ThumbnailLocation standard();

    const QString &root() const { return _root; }
    QString folder(ThumbnailSize size) const;
    QString failureFolder() const;

    QString path(ThumbnailSize size, const QByteArray &uri) const;
    QString failurePath(const QByteArray &uri) const;

    // The file's canonical URI as the cache names it: "file://" and the absolute path's bytes,
    // every byte other than letters, digits and -_.!~*'()/&=:@+$, percent-encoded in upper case.
    static QByteArray fileUri(const QString &absolutePath);
    // The MD5 of the URI in lower-case hexadecimal, with ".png".
    static QString fileName(const QByteArray &uri);

private:
    QString _root;
};

} // namespace kinlark
