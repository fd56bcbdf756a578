/*
 * Flushes a folder's directory entries to the disk on Unix by opening the folder and calling fsync
 * on it; on other systems it does nothing.
 */
#include "platform/folder_sync.h"

#include <QFile>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kinlark {

void syncFolder(const QString &folder)
{
#if defined(Q_OS_UNIX)
    // O_CLOEXEC keeps the descriptor from being inherited by any child process started while it is
    // open.
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
#else
    Q_UNUSED(folder);
#endif
}

} // namespace kinlark
