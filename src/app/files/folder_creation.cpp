/*
 * Creates a folder with its parents through std::filesystem, so that a failure carries the
 * system's error message.
 */
#include "files/folder_creation.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace kinlark {

std::optional<QString> createFolder(const QString &path)
{
    const std::filesystem::path folder(QFile::encodeName(path).toStdString());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // create_directories raises no error when the folder already exists; is_directory confirms
    // nothing else stands there.
    if (!error && std::filesystem::is_directory(folder, error))
        return std::nullopt;
    // No error but no folder means a file is at the path.
    if (!error)
        error = std::make_error_code(std::errc::not_a_directory);
    return QString::fromLocal8Bit(error.message());
}

} // namespace kinlark
