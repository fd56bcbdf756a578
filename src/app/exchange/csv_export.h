#pragma once

#include "database/models/exchange_data.h"

#include <QDate>
#include <QIODevice>

#include <stdexcept>

namespace kinlark {

// An export that could not be written; what() says why.
class CsvWriteError : public std::runtime_error
{
public:
    explicit CsvWriteError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The register as CSV: a header ("id", "name", "sex", "date of birth", "sire id", "sire", "dam id",
// "dam", "breed", one "<breed>: <field> [<definition>]" per custom field by breed name and display
// order, "photo")
// and one record per animal in the animals list's name order. UTF-8 without a byte-order mark,
// commas, cells quoted as RFC 4180 has it where they need it, "\r\n" after every record. Texts
// a spreadsheet would run as formulas get a leading "'".
class CsvExport
{
public:
    // "animals-YYYY-MM-DD.csv".
    static QString defaultFileName(QDate today);

    static void write(const RegisterContents &contents, QIODevice &device);
};

// Appends one cell to a record in the making, quoted when it holds a separator, a quote, a line
// break, or blanks at either end (which a reader would otherwise trim).
void appendCsvCell(QByteArray &record, const QString &text);

} // namespace kinlark
