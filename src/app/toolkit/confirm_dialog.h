#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

namespace kinlark {

// Asks before a deletion: a modal dialog (objectName "confirmDialog") with `title`, `message` and
// the buttons "Cancel" then "Delete" (red). True only for "Delete"; Escape, closing the window or
// the dialog being destroyed (e.g. with its parent) answer false. "Cancel" is the default button.
QCoro::Task<bool> showConfirmDialog(QWidget *parent, QString title, QString message);
// The same for another step than a deletion: the second button says `confirmText` ("Import") in the
// ordinary colour.
QCoro::Task<bool> showConfirmDialog(QWidget *parent, QString title, QString message, QString confirmText);

} // namespace kinlark
