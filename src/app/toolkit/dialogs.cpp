#include "toolkit/dialogs.h"

#include "async/finish_once.h"

#include <QCoroFuture>
#include <QDialog>

namespace kinlark {

QCoro::Task<int> execAsync(QDialog *dialog)
{
    const FinishOnce<int> result(QDialog::Rejected);
    // Connections without a receiver live as long as the dialog; they hold the only other copy
    // of `result`, so a dialog destroyed before it finished completes the wait with Rejected.
    QObject::connect(dialog, &QDialog::finished, [result](int code) { result.finish(code); });
    QObject::connect(dialog, &QObject::destroyed, [result] { result.finish(QDialog::Rejected); });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();

    auto finished = result.future();
    co_return co_await finished;
}

} // namespace kinlark
