/*
 * Writes documents so the final name appears only on a complete file: the bytes go to a temporary
 * file in the target folder, are flushed and fsynced, optionally opened to all readers, then
 * renamed over the final name, and the folder is synced. Each failure becomes DocumentWriteError
 * naming the final path.
 */
#include "services/document_file.h"

#include "files/folder_creation.h"
#include "platform/folder_sync.h"

#include <QFile>
#include <QTemporaryFile>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace kinlark {

namespace {

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw DocumentWriteError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
}

} // namespace

QString writeDocumentFile(const QString &folder, const QString &fileName, const std::function<void(QIODevice &)> &write,
                          DocumentSharing sharing)
{
    if (const std::optional<QString> reason = createFolder(folder))
        throw DocumentWriteError(QStringLiteral("Cannot create the folder %1: %2").arg(folder, *reason));
    const QString path = folder + QLatin1Char('/') + fileName;
    // Removed again by its destructor unless it has become the document.
    QTemporaryFile file(folder + QStringLiteral("/.document-XXXXXX"));
    if (!file.open())
        fail(path, file.errorString());
    try {
        // Only std::runtime_error from the writer becomes DocumentWriteError; on any throw the
        // temporary file is removed as it goes out of scope.
        write(file);
    } catch (const std::runtime_error &error) {
        fail(path, QString::fromUtf8(error.what()));
    }
    if (!file.flush())
        fail(path, file.errorString());
    // The bytes must be on the disk before the name points at them.
    if (::fsync(file.handle()) != 0)
        fail(path, QString::fromLocal8Bit(std::strerror(errno)));
    // Owner read and write plus group and other read; ownerOnly keeps the temporary file's
    // owner-only mode.
    if (sharing == DocumentSharing::readableByAll)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                            | QFileDevice::ReadOther);
    file.close();
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(), QFile::encodeName(path).toStdString(),
                            error);
    if (error)
        fail(path, QString::fromStdString(error.message()));
    // Auto-removal is turned off only after a successful rename; on every earlier failure the
    // destructor deletes the temporary file.
    file.setAutoRemove(false);
    // The rename is durable only once the folder's entry is on the disk.
    syncFolder(folder);
    return path;
}

QString writeDocumentFile(const QString &folder, const QString &fileName, const QByteArray &bytes)
{
    return writeDocumentFile(folder, fileName, [&bytes](QIODevice &device) {
        // A short write is a failure: the device's error string becomes the runtime_error the main
        // overload reports.
        if (device.write(bytes) != bytes.size())
            throw std::runtime_error(device.errorString().toStdString());
    });
}

} // namespace kinlark
