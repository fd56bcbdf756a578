#pragma once

#include <QCoroTask>

class QDialog;

namespace kinlark {

// Opens `dialog` window-modal (QDialog::open(), no nested event loop) and completes with its result
// when it finishes, or with QDialog::Rejected when it is destroyed first. The dialog is not deleted:
// read what you need from it after the co_await (guarded by a QPointer), then deleteLater() it.
QCoro::Task<int> execAsync(QDialog *dialog);

} // namespace kinlark
