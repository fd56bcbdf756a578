#pragma once

#include "pdf/embedded_image.h"

#include <QSizeF>
#include <QString>

#include <optional>

namespace kinlark {

// The print images decoded from photo files, as embedded in a PDF, kept for the process: a photo printed again (a new
// pedigree of the same animal, the ancestors that siblings share) is not decoded again. An entry
// belongs to the file's path, size and modification time and to the box it was decoded for, so a
// file that has changed is decoded afresh. Holds at most `capacityBytes` of image data, the least
// recently used going first. Safe to use from any thread.
class DecodedImages
{
public:
    static constexpr qsizetype capacityBytes = 16 * 1024 * 1024;

    // What a decoded image of `path` for `box` is filed under: none when the file cannot be
    // examined (its decode will report why).
    struct Key
    {
        QString path;
        QSizeF box;
        qint64 fileSize = 0;
        qint64 modifiedMs = 0;
        friend bool operator==(const Key &, const Key &) = default;
    };
    static std::optional<Key> keyOf(const QString &path, QSizeF box);

    static std::optional<EmbeddedImage> find(const Key &key);
    static void insert(const Key &key, const EmbeddedImage &image);
    // Forgets every image, as at start-up: for measuring first decodes.
    static void clear();
};

} // namespace kinlark
