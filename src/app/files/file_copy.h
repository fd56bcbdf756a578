#pragma once

#include <QString>

#include <stdexcept>

class QFileDevice;
class QIODevice;

namespace kinlark {

// A file that could not be copied; what() is the system's reason ("No space left on device").
class FileCopyError : public std::runtime_error
{
public:
    explicit FileCopyError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};

// Copies the file at `sourcePath` to `targetPath`, which is created and never overwritten: false,
// with nothing written, when `targetPath` exists already. When it returns true the copy is on the
// disk (synced). On failure the partial copy is removed and FileCopyError carries the reason the
// system gave. (QFile::copy reports a failed write as "Failure to write block" and drops errno.)
bool copyToNewFile(const QString &sourcePath, const QString &targetPath);

// Writes what is left of `source` to `target` and flushes it; throws FileCopyError with the
// reason of the device that failed.
void copyContents(QIODevice &source, QFileDevice &target);

} // namespace kinlark
