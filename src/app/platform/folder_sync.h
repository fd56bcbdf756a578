#pragma once

#include <QString>

namespace kinlark {

// Flushes a folder's entries to the disk, so that a file just renamed into it survives a power
// cut. Does nothing where the system offers no way to; a failure is not reported, since the
// file itself is already complete.
void syncFolder(const QString &folder);

} // namespace kinlark
