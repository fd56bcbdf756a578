#pragma once

#include <QLabel>

namespace kinlark {

// A word-wrapped label that shows `text` as it is: never read as rich text, whatever a user typed.
QLabel *plainLabel(const QString &text, QWidget *parent = nullptr);

} // namespace kinlark
