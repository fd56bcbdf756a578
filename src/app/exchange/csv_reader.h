#pragma once

#include "exchange/csv_table.h"

#include <QIODevice>

#include <functional>
#include <stdexcept>

namespace kinlark {

// A file that cannot be imported at all; what() says why in the user's words.
class CsvReadError : public std::runtime_error
{
public:
    explicit CsvReadError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Reads CSV (RFC 4180: quoted cells may hold separators, doubled quotes and line breaks) through
// libcsv as a stream: the device is read twice in pieces, first to tell text from anything else
// and UTF-8 from Windows-1252, then to parse, so only the records are ever held, never the file.
// A UTF-16 file (with its byte-order mark) is turned into UTF-8 first. A UTF-8 file with a few
// cells that are not UTF-8 reads those as Windows-1252 and lists their lines.
// The separator is the one a first line "sep=;" names (that line is no header), else the one
// (comma, semicolon or tab) the first line uses most outside quotes. Unquoted cells are trimmed;
// quoted ones keep their blanks.
// Records whose cells are all empty are skipped. Throws CsvReadError for a file that is no text,
// is empty, has a header only, has a quote that is never closed (naming the line it opens on) or
// a quote inside an unquoted cell, or a cell longer than the reader takes.
class CsvReader
{
public:
    // Called now and then with the bytes read so far and the device's size.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Hands each record to `record` as it is read, holding none of them: how the file was read
    // and its header go into `table`, whose records stay empty. The device must be open for
    // reading and able to seek back to its start.
    static void forEachRecord(QIODevice &device, CsvTable &table, const std::function<void(CsvRecord &&)> &record,
                              const Progress &progress = {});
    // Every record into the table.
    static CsvTable read(QIODevice &device, const Progress &progress = {});
    static CsvTable readFile(const QString &path, const Progress &progress = {});
    static CsvTable readBytes(const QByteArray &bytes);

    // The longest cell taken, in bytes.
    static constexpr qsizetype maximumCellBytes = 4 * 1024 * 1024;
};

} // namespace kinlark
