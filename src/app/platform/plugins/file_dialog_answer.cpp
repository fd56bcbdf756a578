#include "platform/plugins/file_dialog_answer.h"

#include "async/finish_once.h"

#include <QFileDialog>

namespace kinlark {

QFuture<std::optional<QString>> openFileDialog(QFileDialog *dialog)
{
    const FinishOnce<std::optional<QString>> answer(std::nullopt);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer](int result) {
        const QStringList files = dialog->selectedFiles();
        answer.finish(result == QDialog::Accepted && !files.isEmpty() ? std::optional(files.first()) : std::nullopt);
        dialog->deleteLater();
    });
    // Destroyed with its parent view before the user answered: that is a cancel.
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer.finish(std::nullopt); });
    dialog->open();
    return answer.future();
}

} // namespace kinlark
