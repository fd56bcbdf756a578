#pragma once

#include "database/models/animal.h"

#include <QString>

namespace kinlark {

// How the duplicates list and the merge chooser show an animal's values, as plain text.
QString birthText(const LocalDateTime &dateOfBirth);
// The name, or "None" when nothing is recorded.
QString nameOrNone(const QString &name);
// The photo's file name, or "No photo".
QString photoText(const std::optional<QString> &photoPath);

} // namespace kinlark
