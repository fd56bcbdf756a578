#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>
#include <QString>

#include <functional>
#include <stdexcept>

namespace kinlark {

// A document that could not be written; what() says why, naming the file.
class DocumentWriteError : public std::runtime_error
{
public:
    explicit DocumentWriteError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Who may read a finished document besides its owner.
enum class DocumentSharing { ownerOnly, readableByAll };

// Writes a document as `fileName` in `folder` (created with its parents when missing). `write`
// puts the bytes into a temporary file with a short name of its own in the same folder (it may
// throw std::runtime_error), which is synced and renamed into place (replacing a file of that
// name) once complete, so no half-written file ever carries the final name. Returns the full path;
// blocks; throws DocumentWriteError with the file system's reason.
QString writeDocumentFile(const QString &folder, const QString &fileName, const std::function<void(QIODevice &)> &write,
                          DocumentSharing sharing = DocumentSharing::ownerOnly);
QString writeDocumentFile(const QString &folder, const QString &fileName, const QByteArray &bytes);

} // namespace kinlark
