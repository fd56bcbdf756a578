#include "platform/standard_documents_folder.h"

#include <stdexcept>

#include <QDir>
#include <QFuture>
#include <QStandardPaths>

namespace kinlark {

namespace {

QFuture<QString> failed(const QString &message)
{
    return QtFuture::makeExceptionalFuture<QString>(std::make_exception_ptr(std::runtime_error(message.toStdString())));
}

} // namespace

QFuture<QString> StandardDocumentsFolder::path()
{
    QString folder = _fixedPath;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        return failed(QStringLiteral("the documents folder cannot be found"));
    // Qt names $HOME/Documents without creating it.
    if (!QDir().mkpath(folder))
        return failed(QStringLiteral("the documents folder \"%1\" cannot be created").arg(folder));
    return QtFuture::makeReadyFuture(folder);
}

} // namespace kinlark
