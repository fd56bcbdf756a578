#pragma once

#include <QString>

#include <optional>

namespace kinlark {

// Creates the folder `path` with its parents. Returns none when the folder exists afterwards, else
// the system's reason why it does not ("Not a directory" when a file stands where a parent belongs,
// "Permission denied", ...). QDir::mkpath only says that it failed.
std::optional<QString> createFolder(const QString &path);

} // namespace kinlark
