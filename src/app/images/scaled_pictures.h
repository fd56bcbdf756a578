#pragma once

#include <QString>

namespace kinlark {

// The temporary scaled pictures the photo-library chooser writes: remembered when written, and
// deleted once the picture has been copied into the photo folder (or refused). Thread-safe.
void rememberScaledPicture(const QString &path);
// Deletes `path` when it is a remembered scaled picture; any other file is left alone.
void discardScaledPicture(const QString &path);

} // namespace kinlark
