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
// A date with its month's name ("12 March 2020", "12-Mar-20", "March 12, 2020") reads one way.
enum class DateShape { invalid, yearFirst, dayFirstOnly, monthFirstOnly, eitherOrder, sameEitherWay, namedMonth };

DateShape dateShape(QStringView text);
// The date of a cell: "YYYY-MM-DD" (also with "/" or "."; a stored date with its time of day too),
// day, month and year (four digits, or two for 2000 to 2099) in `order` separated by "/", "." or
// "-", or a date with an English month's name or abbreviation ("12 March 2020", "12-Mar-20",
// "March 12, 2020"). None when the cell is no such date or no day of the calendar.
std::optional<LocalDateTime> readDate(QStringView text, DateOrder order);

// The sex code ("m", "f" or "u") of a cell: m, male, dog, buck, sire, stallion, ram, boar, bull,
// tom, jack, cock, Rüde, männlich, mâle, macho; f, female, bitch, doe, dam, mare, ewe, sow, cow,
// queen, jenny, hen, Hündin, W, weiblich, femelle, hembra; u, unknown and an empty cell read as
// "u". Letter case and surrounding blanks do not matter. None for any other word.
std::optional<QString> sexCode(QStringView text);
// "male", "female" or "unknown", as the export writes a sex code.
QString sexExportWord(const QString &code);

// A spreadsheet runs a cell that starts with "=", "+", "-", "@", a tab or a carriage return as a
// formula. The export puts
// a "'" before such a text (and before one that already starts with "'"s followed by one of
// those), so the spreadsheet shows it as text; the import takes one "'" off again only there.
QString withFormulaGuard(const QString &text);
QString withoutFormulaGuard(const QString &text);

} // namespace kinlark
