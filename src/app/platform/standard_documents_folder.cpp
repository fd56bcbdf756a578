/*
 * Resolves the documents folder to an absolute path: the fixed path when one is set, otherwise
 * Qt's writable documents location. It makes sure the folder exists and returns it as a ready
 * future, or a future holding DocumentsFolderError.
 */
#include "platform/standard_documents_folder.h"

#include "files/folder_creation.h"

#include <QDir>
#include <QFuture>
#include <QStandardPaths>

namespace kinlark {

namespace {

QFuture<QString> failed(const QString &message, const QString &folder)
{
    return QtFuture::makeExceptionalFuture<QString>(std::make_exception_ptr(DocumentsFolderError(message, folder)));
}

} // namespace

QFuture<QString> StandardDocumentsFolder::path()
{
    QString folder = _fixedPath;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        return failed(QStringLiteral("the documents folder cannot be found"), {});
    // A relative fixed path such as "docs" is resolved against the current working directory.
    folder = QDir(folder).absolutePath();
    // Qt names $HOME/Documents without creating it.
    if (const std::optional<QString> reason = createFolder(folder))
        return failed(QStringLiteral("the documents folder \"%1\" cannot be created: %2").arg(folder, *reason), folder);
    return QtFuture::makeReadyFuture(folder);
}

} // namespace kinlark
