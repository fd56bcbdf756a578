/*
 * Two helpers shared by the birth date and breed fields of the forms. pickBirthDate wraps the date
 * picker in fixed bounds and turns its failure into no date. fillBreedDropdown rebuilds a breed
 * list with "No Breed" first and picks the current entry.
 */
#include "pages/parts/birth_date_and_breed.h"

#include "toolkit/date_picker.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace kinlark {

QCoro::Task<std::optional<QDate>> pickBirthDate(QWidget *screen, std::optional<QDate> current)
{
    // Built once and shared by every call.
    static const QDate firstBirthDate(2000, 1, 1);
    static const QDate lastBirthDate(2100, 1, 1);
    try {
        auto picking = showDatePicker(screen, current.value_or(QDate::currentDate()), firstBirthDate, lastBirthDate);
        co_return co_await picking;
    } catch (...) {
        // The picker only fails when its screen goes away while it is open.
        co_return std::nullopt;
    }
}

void fillBreedDropdown(QComboBox *dropdown, const std::vector<Breed> &breeds, OptionalId selected)
{
    // Blocked so that clearing, refilling and choosing do not run the owner's change handlers.
    const QSignalBlocker blocker(dropdown);
    dropdown->clear();
    dropdown->addItem(QStringLiteral("No Breed"));
    int shown = 0;
    for (const Breed &breed : breeds) {
        // A breed without an id gets empty data, the same as "No Breed".
        dropdown->addItem(breed.name, breed.id ? QVariant::fromValue(*breed.id) : QVariant());
        // Without a selection the index stays 0 ("No Breed"); if two breeds share the id, the
        // later one is shown.
        if (selected && breed.id == selected)
            shown = dropdown->count() - 1;
    }
    dropdown->setCurrentIndex(shown);
}

} // namespace kinlark
