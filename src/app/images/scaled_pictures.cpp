/*
 * Keeps a mutex-guarded set of scaled-picture paths so that only files recorded here are ever
 * deleted.
 */
#include "images/scaled_pictures.h"

#include <QFile>

#include <mutex>
#include <set>

namespace kinlark {

namespace {

std::mutex mutex;
std::set<QString> scaledPictures;

} // namespace

void rememberScaledPicture(const QString &path)
{
    std::lock_guard lock(mutex);
    scaledPictures.insert(path);
}

void discardScaledPicture(const QString &path)
{
    std::lock_guard lock(mutex);
    // The path leaves the set first, so discarding it twice deletes nothing more.
    if (scaledPictures.erase(path) > 0)
        QFile::remove(path);
}

} // namespace kinlark
