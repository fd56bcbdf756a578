#pragma once

#include "database/models/pedigree_data.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace kinlark {

// The documents of the charts this process made last, by everything each was made from: the
// reads, the title and the photo files as they are on the disk. A chart made again from the
// same is the same document, byte for byte, so it is not laid out again; a photo file that has
// changed since (its size or time) makes it another chart. Holds a few; safe from any thread.
class ChartDocuments
{
public:
    static constexpr std::size_t capacity = 4;

    struct PhotoFile
    {
        QString path;
        qint64 size = -1;
        qint64 modifiedMs = 0;
        friend bool operator==(const PhotoFile &, const PhotoFile &) = default;
    };
    struct Key
    {
        PedigreeData data;
        Row settings;
        QString titleName;
        std::vector<PhotoFile> photos;
        friend bool operator==(const Key &, const Key &) = default;
    };

    // What a chart of `reading` titled `titleName` is filed under; looks at its photo files.
    static Key keyOf(const PedigreeReading &reading, const QString &titleName);

    static std::optional<QByteArray> find(const Key &key);
    static void insert(Key key, QByteArray document);
    // Forgets every document, as at start-up: for measuring charts laid out afresh.
    static void clear();
};

} // namespace kinlark
