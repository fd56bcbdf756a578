#pragma once

#include "database/models/breed.h"

#include <QCoroTask>
#include <QDate>

#include <optional>
#include <vector>

class QComboBox;
class QWidget;

namespace kinlark {

// The date picker of a date of birth: from 1 January 2000 to 1 January 2100, opening on `current`
// or today. None when the user cancels (or the screen goes away while it is open).
QCoro::Task<std::optional<QDate>> pickBirthDate(QWidget *screen, std::optional<QDate> current);

// Fills a "Breed" dropdown: "No Breed" (no data) and every breed with its id, showing `selected`
// when it is among them and "No Breed" otherwise. Emits no signal of the dropdown.
void fillBreedDropdown(QComboBox *dropdown, const std::vector<Breed> &breeds, OptionalId selected);

} // namespace kinlark
