#pragma once

#include "database/models/local_date_time.h"

#include <QString>

#include <optional>

namespace kinlark {

// How the dates of a file that are not year-first are read.
enum class DateOrder { dayFirst, monthFirst };

// What a date cell allows: a year-first date reads one way; "13/04/2020" only day-first;
// "04/13/2020" only month-first; "04/05/2020" either way (so the file's order must be asked);
// "05/05/2020" is the same date either way.
enum class DateShape { invalid, yearFirst, dayFirstOnly, monthFirstOnly, eitherOrder, sameEitherWay };

DateShape dateShape(QStringView text);
// The date of a cell: "YYYY-MM-DD" (also with "/" or "."; a stored date with its time of day too),
// or day, month and four-digit year in `order` separated by "/", "." or "-". None when the cell
// is no such date or no day of the calendar.
std::optional<LocalDateTime> readDate(QStringView text, DateOrder order);

// The sex code ("m", "f" or "u") of a cell: m, male, dog, buck, sire, stallion; f, female, bitch,
// doe, dam, mare; u, unknown and an empty cell read as "u". Letter case and surrounding blanks
// do not matter. None for any other word.
std::optional<QString> sexCode(QStringView text);
// "male", "female" or "unknown", as the export writes a sex code.
QString sexExportWord(const QString &code);

// A spreadsheet runs a cell that starts with "=", "+", "-" or "@" as a formula. The export puts
// a "'" before such a text (and before one that already starts with "'"s followed by one of
// those), so the spreadsheet shows it as text; the import takes one "'" off again only there.
QString withFormulaGuard(const QString &text);
QString withoutFormulaGuard(const QString &text);

} // namespace kinlark
