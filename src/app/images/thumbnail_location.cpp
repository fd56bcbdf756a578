/*
 * Builds paths in the shared thumbnail cache: a file's absolute path becomes a percent-encoded
 * file URI, whose MD5 in hexadecimal names the PNG in a size folder or in the failure folder under
 * the root. standard() reads the environment on each call.
 */
#include "images/thumbnail_location.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace kinlark {

namespace {

// The path's own bytes that a file URI carries as they are; any other byte is escaped.
bool keptInPath(unsigned char byte)
{
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
        return true;
    // Together with letters and digits, these bytes pass unescaped; a space, for example, becomes
    // %20.
    static const QByteArray kept("-_.!~*'()/&=:@+$,");
    return kept.contains(char(byte));
}

} // namespace

ThumbnailLocation::ThumbnailLocation(QString root) : _root(std::move(root)) {}

ThumbnailLocation ThumbnailLocation::standard()
{
    // A relative XDG_CACHE_HOME is invalid and is ignored, as the base directory rules say.
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    const QString base = QDir::isAbsolutePath(cache) ? cache : QDir::homePath() + QStringLiteral("/.cache");
    return ThumbnailLocation(QDir::cleanPath(base + QStringLiteral("/thumbnails")));
}

QString ThumbnailLocation::folder(ThumbnailSize size) const
{
    return _root + QLatin1Char('/') + folderNameOf(size);
}

QString ThumbnailLocation::failureFolder() const
{
    return _root + QStringLiteral("/fail/kinlark");
}

QString ThumbnailLocation::path(ThumbnailSize size, const QByteArray &uri) const
{
    return folder(size) + QLatin1Char('/') + fileName(uri);
}

QString ThumbnailLocation::failurePath(const QByteArray &uri) const
{
    return failureFolder() + QLatin1Char('/') + fileName(uri);
}

QByteArray ThumbnailLocation::fileUri(const QString &absolutePath)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray uri("file://");
    // Cleaning the path first makes forms like a/./b or a//b give the same URI and so the same
    // thumbnail name.
    for (const char byte : QFile::encodeName(QDir::cleanPath(absolutePath))) {
        const auto unit = static_cast<unsigned char>(byte);
        if (keptInPath(unit)) {
            uri.append(byte);
        } else {
            // The high nibble comes before the low one, in upper case: byte 0xE9 gives %E9, so
            // every byte above 127 is escaped as well.
            uri.append('%').append(hex[unit >> 4]).append(hex[unit & 0xF]);
        }
    }
    return uri;
}

QString ThumbnailLocation::fileName(const QByteArray &uri)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
}

} // namespace kinlark
