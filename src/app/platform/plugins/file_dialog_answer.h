#pragma once

#include <QFuture>
#include <QString>

#include <optional>

class QFileDialog;

namespace kinlark {

// Opens `dialog` without blocking (window-modal over its parent) and takes ownership of it. The
// future gives the file chosen, or none when the dialog is cancelled or destroyed first; it is
// always finished.
QFuture<std::optional<QString>> openFileDialog(QFileDialog *dialog);

} // namespace kinlark
