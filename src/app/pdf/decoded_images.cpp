/*
 * Keeps decoded print images in one process-wide, mutex-guarded list, ordered most recently used
 * first. keyOf builds a key from the file's state on disk. find returns a copy and moves a hit to
 * the front. insert adds at the front, then drops entries from the back until the total byte count
 * fits within capacityBytes.
 */
#include "pdf/decoded_images.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>

#include <list>

namespace kinlark {

namespace {

struct Entry
{
    DecodedImages::Key key;
    EmbeddedImage image;
};

// Most recently used first; a few dozen entries at most, so a list is searched fast enough.
struct Store
{
    QMutex mutex;
    std::list<Entry> entries;
    qsizetype bytes = 0;
};

Store &store()
{
    static Store instance;
    return instance;
}

} // namespace

std::optional<DecodedImages::Key> DecodedImages::keyOf(const QString &path, QSizeF box)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    const QDateTime modified = info.fileTime(QFileDevice::FileModificationTime);
    // QFileInfo keeps the time to the millisecond; the size tells apart most rewrites within one.
    return Key{path, box, info.size(), modified.toMSecsSinceEpoch()};
}

std::optional<EmbeddedImage> DecodedImages::find(const Key &key)
{
    Store &cache = store();
    const QMutexLocker lock(&cache.mutex);
    for (auto entry = cache.entries.begin(); entry != cache.entries.end(); ++entry) {
        if (entry->key == key) {
            // A linear scan; splice relinks the hit to the front without invalidating the
            // iterator, so the image can still be read through it afterwards.
            cache.entries.splice(cache.entries.begin(), cache.entries, entry);
            return entry->image;
        }
    }
    return std::nullopt;
}

void DecodedImages::insert(const Key &key, const EmbeddedImage &image)
{
    const qsizetype size = image.bytes.size();
    // An image larger than the whole capacity is never kept; this also guarantees that the
    // eviction loop below stops before it reaches the new front entry.
    if (size > capacityBytes)
        return;
    Store &cache = store();
    const QMutexLocker lock(&cache.mutex);
    std::erase_if(cache.entries, [&](const Entry &entry) {
        if (!(entry.key == key))
            return false;
        cache.bytes -= entry.image.bytes.size();
        return true;
    });
    cache.entries.push_front(Entry{key, image});
    cache.bytes += size;
    while (cache.bytes > capacityBytes) {
        cache.bytes -= cache.entries.back().image.bytes.size();
        cache.entries.pop_back();
    }
}

void DecodedImages::clear()
{
    Store &cache = store();
    const QMutexLocker lock(&cache.mutex);
    cache.entries.clear();
    cache.bytes = 0;
}

} // namespace kinlark
