#pragma once

#include "exchange/text_encoding.h"

#include <QStringList>

#include <vector>

namespace kinlark {

// One record of a CSV file and the line it starts on (counted from 1).
struct CsvRecord
{
    qsizetype line = 0;
    QStringList cells;
};

// A CSV file as read: how it was read, its header and its records, empty lines left out.
struct CsvTable
{
    TextEncoding encoding = TextEncoding::utf8;
    char separator = ',';
    QStringList header;
    qsizetype headerLine = 1;
    std::vector<CsvRecord> records;
    // In a UTF-8 file, the lines with cells that are not UTF-8 and were read as Windows-1252.
    std::vector<qsizetype> windows1252Lines;
};

// "comma", "semicolon" or "tab"; another separator in quotes ("|").
QString separatorName(char separator);

} // namespace kinlark
