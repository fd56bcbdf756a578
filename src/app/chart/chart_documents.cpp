/*
 * A process-wide cache of finished chart documents, most recently used first, behind one mutex.
 * keyOf builds the key, including each photo file's current size and modification time. find moves
 * a hit to the front. insert drops any entry with an equal key, puts the new one first and trims
 * the back down to capacity.
 */
#include "chart/chart_documents.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>

#include <list>

namespace kinlark {

namespace {

struct Entry
{
    ChartDocuments::Key key;
    QByteArray document;
};

// The most recently used first.
struct Store
{
    QMutex mutex;
    std::list<Entry> entries;
};

Store &store()
{
    static Store instance;
    return instance;
}

} // namespace

ChartDocuments::Key ChartDocuments::keyOf(const PedigreeReading &reading, const QString &titleName)
{
    Key key{reading.data, reading.settings ? reading.settings->toMap() : Row(), titleName, {}};
    for (const PedigreeAnimal &animal : reading.data.animals) {
        if (!animal.photoPath)
            continue;
        const QFileInfo file(*animal.photoPath);
        // A missing file is recorded with size -1, so a photo that appears or disappears gives a
        // different key.
        key.photos.push_back(PhotoFile{*animal.photoPath, file.exists() ? file.size() : -1,
                                       file.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch()});
    }
    return key;
}

std::optional<QByteArray> ChartDocuments::find(const Key &key)
{
    Store &documents = store();
    const QMutexLocker lock(&documents.mutex);
    for (auto entry = documents.entries.begin(); entry != documents.entries.end(); ++entry) {
        if (entry->key == key) {
            // splice relinks the node without copying it, so entry stays valid for the return.
            documents.entries.splice(documents.entries.begin(), documents.entries, entry);
            return entry->document;
        }
    }
    return std::nullopt;
}

void ChartDocuments::insert(Key key, QByteArray document)
{
    Store &documents = store();
    const QMutexLocker lock(&documents.mutex);
    // Removing an equal key first means the list never holds two documents for one key.
    documents.entries.remove_if([&key](const Entry &entry) { return entry.key == key; });
    documents.entries.push_front(Entry{std::move(key), std::move(document)});
    while (documents.entries.size() > capacity)
        documents.entries.pop_back();
}

void ChartDocuments::clear()
{
    Store &documents = store();
    const QMutexLocker lock(&documents.mutex);
    documents.entries.clear();
}

} // namespace kinlark
