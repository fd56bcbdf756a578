#pragma once

#include "database/models/animal.h"

#include <QString>

class QLabel;
class QWidget;

namespace kinlark {

// How the duplicates list and the merge chooser show an animal's values, as plain text.
QString birthText(const LocalDateTime &dateOfBirth);
// The name, or "None" when nothing is recorded.
QString nameOrNone(const QString &name);
// The photo's file name, or "No photo".
QString photoText(const std::optional<QString> &photoPath);

// A wrapping label that shows `text` as it is, never as markup.
QLabel *plainLabel(const QString &text, QWidget *parent);

} // namespace kinlark
