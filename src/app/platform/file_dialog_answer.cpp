#include "platform/file_dialog_answer.h"

#include <QFileDialog>
#include <QPromise>

#include <memory>

namespace kinlark {

namespace {

// Finishes the promise with the first answer given; later answers are ignored.
class FileAnswer
{
public:
    FileAnswer() { _promise.start(); }
    ~FileAnswer() { give(std::nullopt); }

    QFuture<std::optional<QString>> future() { return _promise.future(); }

    void give(std::optional<QString> file)
    {
        if (_given)
            return;
        _given = true;
        _promise.addResult(std::move(file));
        _promise.finish();
    }

private:
    QPromise<std::optional<QString>> _promise;
    bool _given = false;
};

} // namespace

QFuture<std::optional<QString>> openFileDialog(QFileDialog *dialog)
{
    auto answer = std::make_shared<FileAnswer>();
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer](int result) {
        const QStringList files = dialog->selectedFiles();
        answer->give(result == QDialog::Accepted && !files.isEmpty() ? std::optional(files.first()) : std::nullopt);
        dialog->deleteLater();
    });
    // Destroyed with its parent view before the user answered: that is a cancel.
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer->give(std::nullopt); });
    dialog->open();
    return answer->future();
}

} // namespace kinlark
