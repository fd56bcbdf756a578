/*
 * Sets or clears the Linux immutable attribute through the file-system flags ioctl, and ties it to
 * the lifetime of an object.
 */
#include "support/undeletable_file.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kinlark::testing {

namespace {

bool setImmutable(const QString &path, bool immutable)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Read, change one bit, write back: the file's other attributes stay as they were.
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(descriptor);
    return done;
}

} // namespace

UndeletableFile::UndeletableFile(QString path) : _path(std::move(path)), _set(setImmutable(_path, true)) {}

UndeletableFile::~UndeletableFile()
{
    // Nothing is cleared when setting failed.
    if (_set)
        setImmutable(_path, false);
}

} // namespace kinlark::testing
