/*
 * Copies files so that failures keep the system's own reasons. copyContents streams a source into
 * a target in 64 KiB blocks, then flushes. copyToNewFile opens the target as new-only, copies,
 * syncs on Unix and removes the partial file on any failure.
 */
#include "files/file_copy.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace kinlark {

namespace {

constexpr qint64 blockSize = 64 * 1024;

void syncToDisk(QFileDevice &file)
{
#if defined(Q_OS_UNIX)
    // After fsync succeeds the data is on the disk; errno is read straight away, before another
    // call can change it.
    if (::fsync(file.handle()) != 0)
        throw FileCopyError(QString::fromLocal8Bit(std::strerror(errno)));
#else
    Q_UNUSED(file);
#endif
}

} // namespace

void copyContents(QIODevice &source, QFileDevice &target)
{
    std::array<char, blockSize> block{};
    for (;;) {
        const qint64 read = source.read(block.data(), blockSize);
        if (read < 0)
            throw FileCopyError(source.errorString());
        if (read == 0)
            break;
        // A write may take fewer bytes than offered, so it repeats; a step of 0 or less throws
        // rather than looping forever.
        for (qint64 written = 0; written < read;) {
            const qint64 step = target.write(block.data() + written, read - written);
            if (step <= 0)
                throw FileCopyError(target.errorString());
            written += step;
        }
    }
    if (!target.flush())
        throw FileCopyError(target.errorString());
}

bool copyToNewFile(const QString &sourcePath, const QString &targetPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        throw FileCopyError(source.errorString());
    QFile target(targetPath);
    // NewOnly makes the open fail when anything is already at the path, so an existing file is
    // never overwritten.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        // A broken symlink is not reported by exists(), so isSymLink also counts it as taken and
        // returns false.
        if (QFileInfo::exists(targetPath) || QFileInfo(targetPath).isSymLink())
            return false;
        throw FileCopyError(target.errorString());
    }
    try {
        copyContents(source, target);
        syncToDisk(target);
    } catch (...) {
        // Closed before removal; the original exception is rethrown unchanged.
        target.close();
        target.remove();
        throw;
    }
    target.close();
    return true;
}

} // namespace kinlark
