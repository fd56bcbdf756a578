#include "platform/desktop_file_opener.h"

#include <QDesktopServices>
#include <QUrl>

#include <stdexcept>

namespace kinlark {

QFuture<void> DesktopFileOpener::openWithDefaultApplication(QString path)
{
    // False also when the desktop has no launcher at all (no xdg-open).
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return QtFuture::makeReadyFuture();
    const QString message = QStringLiteral("no application could open \"%1\"").arg(path);
    return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error(message.toStdString())));
}

} // namespace kinlark
