/*
 * Turns a CSV file into a header and line-numbered records. A first pass feeds the whole device to
 * an EncodingProbe to reject empty or binary files and choose the encoding. The device is then
 * rewound, and a separator is taken from a "sep=" line or guessed from the first line.
 * LineTrackingParser cuts each chunk into pieces ending at a line break. It counts lines and notes
 * quoted cells itself, then hands each piece to libcsv, whose callbacks decode, trim and collect
 * cells. The first non-empty record becomes the header and the rest go to the caller's sink. A
 * UTF-16 file is first converted into an in-memory UTF-8 buffer and read from there.
 */
#include "exchange/csv_reader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <csv.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

namespace kinlark {

namespace {

// Bytes read per step in both passes.
constexpr qint64 chunkBytes = 1 << 20;
// libcsv grows its cell buffer in steps; a cell may not make it grow past this.
constexpr std::size_t maximumBufferBytes = std::size_t(CsvReader::maximumCellBytes) + 1024;

// Refusing to grow makes libcsv stop with CSV_ENOMEM, which parsePiece reports as a cell that is
// too long.
void *limitedRealloc(void *buffer, std::size_t size)
{
    return size > maximumBufferBytes ? nullptr : std::realloc(buffer, size);
}

bool isBlank(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

// The separator the first line uses most outside quotes; a comma when it uses none.
char detectSeparator(QByteArrayView start)
{
    // Example: "a;b,c" counts one semicolon and one comma, and the tie goes to the comma. Tabs
    // must outnumber both others to win. Only the first chunk is looked at, and counting stops at
    // the first line break outside quotes; a doubled quote toggles twice and leaves the state
    // unchanged.
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool quoted = false;
    for (const char byte : start) {
        if (byte == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (byte == '\n' || byte == '\r')
            break;
        else if (byte == ',')
            ++commas;
        else if (byte == ';')
            ++semicolons;
        else if (byte == '\t')
            ++tabs;
    }
    if (semicolons > commas && semicolons >= tabs)
        return ';';
    if (tabs > commas && tabs > semicolons)
        return '\t';
    return ',';
}

// A first line "sep=;" (a spreadsheet's way of naming the separator): the separator it names and
// the length of the line with its line break.
std::optional<std::pair<char, qsizetype>> separatorLine(QByteArrayView start)
{
    // Compared without regard to case, so "SEP=;" also counts.
    if (start.size() < 5 || qstrnicmp(start.data(), "sep=", 4) != 0)
        return std::nullopt;
    const char separator = start[4];
    if (separator == '"' || separator == '\r' || separator == '\n')
        return std::nullopt;
    qsizetype end = 5;
    if (end < start.size() && start[end] == '\r')
        ++end;
    if (end < start.size() && start[end] == '\n')
        ++end;
    // Example: "sep=;\r\n" gives (';', 7), and "sep=;" ending the data gives (';', 5). "sep=;x" is
    // no separator line, because nothing ends the line after the separator.
    const bool lineEnds = end > 5 || end == start.size();
    return lineEnds ? std::optional(std::pair{separator, end}) : std::nullopt;
}

struct ParserDeleter
{
    // csv_free releases libcsv's cell buffer, then the struct allocated with new in the
    // constructor is deleted.
    void operator()(csv_parser *parser) const
    {
        csv_free(parser);
        delete parser;
    }
};

// Feeds libcsv one physical line at a time while following the quotes itself, so that every
// record knows the line it starts on and an error knows the line it is on.
class LineTrackingParser
{
public:
    using Sink = std::function<void(CsvRecord &&)>;

    // `firstLine` is the number of the line the bytes start on; `mixedUtf8` reads every cell as
    // UTF-8 when it is and as Windows-1252 when not.
    LineTrackingParser(CsvTable &table, unsigned char separator, qsizetype firstLine, bool mixedUtf8, const Sink &sink)
        : _table(table), _sink(sink), _parser(new csv_parser), _mixedUtf8(mixedUtf8), _line(firstLine)
    {
        // CSV_STRICT makes a quote inside an unquoted cell a parse error, and CSV_STRICT_FINI
        // makes a quote left open at the end an error in csv_fini.
        if (csv_init(_parser.get(), CSV_STRICT | CSV_STRICT_FINI) != 0)
            throw CsvReadError(QStringLiteral("The CSV reader could not be started"));
        csv_set_delim(_parser.get(), separator);
        csv_set_realloc_func(_parser.get(), &limitedRealloc);
        _separator = char(separator);
    }

    // Example: "a\r\nb" becomes the pieces "a\r", "\n" and "b". A line split across two chunks is
    // fine, because libcsv keeps its state between calls.
    void feed(QByteArrayView bytes)
    {
        qsizetype start = 0;
        for (qsizetype index = 0; index < bytes.size(); ++index) {
            const char byte = bytes[index];
            if (byte == '\n' || byte == '\r') {
                parsePiece(bytes.sliced(start, index + 1 - start));
                start = index + 1;
            }
        }
        if (start < bytes.size())
            parsePiece(bytes.sliced(start));
    }

    // csv_fini also ends a last record that has no line break after it. A failure here can only be
    // an unclosed quote, and _quoteLine names the line where it opened.
    void finish()
    {
        if (csv_fini(_parser.get(), &LineTrackingParser::onCell, &LineTrackingParser::onRecordEnd, this) != 0
            || csv_error(_parser.get()) == CSV_EPARSE) {
            throw CsvReadError(
                QStringLiteral("A quote opened on line %1 is never closed, so the rest of the file would be one cell.")
                    .arg(_quoteLine));
        }
    }

private:
    // A piece holds at most one line break, at its end, so libcsv ends at most one record in it.
    void parsePiece(QByteArrayView piece)
    {
        // Taken before scanning, since scan moves _line past the piece's own line break.
        const qsizetype pieceLine = _line;
        for (const char byte : piece)
            scan(byte);
        // Scanning runs first so that line numbers and the quoted-cell queue are ready when
        // libcsv's callbacks fire.
        const std::size_t parsed = csv_parse(_parser.get(), piece.data(), std::size_t(piece.size()),
                                             &LineTrackingParser::onCell, &LineTrackingParser::onRecordEnd, this);
        if (parsed == std::size_t(piece.size()))
            return;
        if (csv_error(_parser.get()) == CSV_ENOMEM) {
            // Inside quotes the cell began at the quote's line, which may be earlier than this
            // piece's line.
            throw CsvReadError(QStringLiteral("A cell starting on line %1 is longer than %2 MB.")
                                   .arg(_inQuotes ? _quoteLine : pieceLine)
                                   .arg(CsvReader::maximumCellBytes / (1024 * 1024)));
        }
        throw CsvReadError(QStringLiteral("Line %1 has a quote inside a cell that does not start with one: such a cell "
                                          "must be put in quotes and its quotes doubled.")
                               .arg(pieceLine));
    }

    void scan(char byte)
    {
        // Cell starts are only tracked outside quotes, so separators and breaks inside a quoted
        // cell are ignored.
        if (!_inQuotes)
            noteCellStart(byte);
        // A carriage return not followed by "\n" is a line break of its own; "\r\n" counts once,
        // at the "\n".
        if (_afterCarriageReturn) {
            _afterCarriageReturn = false;
            if (byte != '\n')
                ++_line;
        }
        if (byte == '"') {
            _inQuotes = !_inQuotes;
            // The second quote of a doubled pair reopens the cell it is in.
            if (_inQuotes && _previous != '"')
                _quoteLine = _line;
        }
        // Blank lines never open a record, so _recordLine is the line of the record's first
        // content.
        if (!_recordOpen && (byte == _separator || !isBlank(byte))) {
            _recordOpen = true;
            _recordLine = _line;
        }
        if (byte == '\n')
            ++_line;
        else if (byte == '\r')
            _afterCarriageReturn = true;
        _previous = byte;
    }

    // Notes, for every cell libcsv will hand over, whether it is quoted: an unquoted cell is
    // trimmed, a quoted one keeps its blanks.
    void noteCellStart(char byte)
    {
        // Example: ",x" pushes one unquoted entry for the empty first cell, and "a,\n" pushes one
        // for the empty last cell. `a, "b"` pushes false at "a" and true at the quote, because
        // blanks before a cell are skipped.
        if (byte == _separator) {
            if (!_cellOpen)
                _quotedCells.push_back(false);
            _cellOpen = false;
        } else if (byte == '\n' || byte == '\r') {
            if (_recordOpen && !_cellOpen)
                _quotedCells.push_back(false);
            _cellOpen = false;
        } else if (!_cellOpen && !isBlank(byte)) {
            _cellOpen = true;
            _quotedCells.push_back(byte == '"');
        }
    }

    // Trampoline for libcsv's C callback; `self` is the `this` passed to csv_parse and csv_fini.
    static void onCell(void *data, std::size_t length, void *self)
    {
        auto *parser = static_cast<LineTrackingParser *>(self);
        parser->addCell(QByteArrayView(static_cast<const char *>(data), qsizetype(length)));
    }

    void addCell(QByteArrayView bytes)
    {
        // The queue holds one entry per cell in libcsv's order; if it is empty, the cell is read
        // as unquoted.
        const bool quoted = !_quotedCells.empty() && _quotedCells.front();
        if (!_quotedCells.empty())
            _quotedCells.pop_front();
        QString text;
        // In mixed mode each cell is decoded on its own, and any Windows-1252 cell marks its
        // record's line.
        if (_mixedUtf8) {
            bool windows1252 = false;
            text = decodeUtf8OrWindows1252(bytes, windows1252);
            _windows1252Cell = _windows1252Cell || windows1252;
        } else {
            text = decodeText(bytes, _table.encoding);
        }
        _cells.append(quoted ? text : text.trimmed());
    }

    static void onRecordEnd(int, void *self)
    {
        auto *parser = static_cast<LineTrackingParser *>(self);
        parser->endRecord();
    }

    void endRecord()
    {
        // Per-record state is reset even for a record that is then skipped, so that the next
        // record starts clean.
        const qsizetype line = _recordLine;
        _recordOpen = false;
        _cellOpen = false;
        _quotedCells.clear();
        QStringList cells;
        cells.swap(_cells);
        const bool windows1252 = std::exchange(_windows1252Cell, false);
        bool empty = true;
        // Quoted cells that hold only blanks also count as empty.
        for (const QString &cell : cells)
            empty = empty && cell.trimmed().isEmpty();
        if (empty)
            return;
        if (windows1252)
            _table.windows1252Lines.push_back(line);
        // The first non-empty record is the header, and it is never counted or passed to the sink.
        if (!_headerRead) {
            _headerRead = true;
            _table.header = std::move(cells);
            _table.headerLine = line;
            return;
        }
        ++_recordCount;
        _sink({line, std::move(cells)});
    }

public:
    // Records handed to the sink, header excluded.
    qsizetype recordCount() const { return _recordCount; }

private:
    CsvTable &_table;
    // Held by reference: the function passed in must outlive the parser.
    const Sink &_sink;
    qsizetype _recordCount = 0;
    std::unique_ptr<csv_parser, ParserDeleter> _parser;
    char _separator = ',';
    bool _mixedUtf8 = false;
    bool _windows1252Cell = false;
    QStringList _cells;
    std::deque<bool> _quotedCells;
    bool _cellOpen = false;
    bool _headerRead = false;
    // Starts at firstLine, which is 2 after a "sep=" line so that numbers still match the file.
    qsizetype _line;
    qsizetype _quoteLine = 1;
    qsizetype _recordLine = 1;
    bool _inQuotes = false;
    bool _recordOpen = false;
    bool _afterCarriageReturn = false;
    char _previous = 0;
};

// The first pass fills the first half of the progress range, since it reports half the bytes seen.
EncodingProbe probe(QIODevice &device, const CsvReader::Progress &progress, qint64 total)
{
    EncodingProbe probe;
    QByteArray chunk;
    while (!device.atEnd()) {
        chunk = device.read(chunkBytes);
        if (chunk.isEmpty())
            break;
        probe.feed(chunk);
        if (progress)
            progress(probe.size() / 2, total);
    }
    probe.finish();
    return probe;
}

} // namespace

namespace {

// Reads a file of UTF-8 or Windows-1252 text.
void readText(QIODevice &device, CsvTable &table, const std::function<void(CsvRecord &&)> &record,
              const CsvReader::Progress &progress)
{
    const qint64 total = device.size();
    const EncodingProbe found = probe(device, progress, total);
    if (found.size() == 0)
        throw CsvReadError(QStringLiteral("The file is empty."));
    if (found.isBinary())
        throw CsvReadError(
            QStringLiteral("This is not a text file (a picture or a program, say), so it holds no CSV."));
    // The probe has consumed the device, so parsing must start again from its beginning.
    if (!device.seek(0))
        throw CsvReadError(QStringLiteral("The file could not be read again: %1").arg(device.errorString()));

    table.encoding = found.encoding();
    // A UTF-8 byte-order mark is three bytes long and is skipped so that it does not become part
    // of the first header cell.
    if (found.startsWithByteOrderMark())
        device.read(3);
    QByteArray chunk = device.read(chunkBytes);
    qsizetype firstLine = 1;
    if (const auto named = separatorLine(chunk)) {
        table.separator = named->first;
        chunk.remove(0, named->second);
        firstLine = 2;
    } else {
        table.separator = detectSeparator(chunk);
    }
    // Cell-by-cell decoding is used only in a UTF-8 file that the probe found to contain malformed
    // sequences.
    const bool mixedUtf8 = table.encoding != TextEncoding::windows1252 && found.hasMalformedUtf8();
    LineTrackingParser parser(table, static_cast<unsigned char>(table.separator), firstLine, mixedUtf8, record);
    qint64 done = 0;
    while (!chunk.isEmpty()) {
        parser.feed(chunk);
        done += chunk.size();
        if (progress)
            progress(total / 2 + done / 2, total);
        chunk = device.read(chunkBytes);
    }
    parser.finish();
    if (table.header.isEmpty())
        throw CsvReadError(QStringLiteral("The file holds no text but empty lines."));
    if (parser.recordCount() == 0)
        throw CsvReadError(QStringLiteral("The file has a header line but no animals below it."));
}

} // namespace

void CsvReader::forEachRecord(QIODevice &device, CsvTable &table, const std::function<void(CsvRecord &&)> &record,
                              const Progress &progress)
{
    // peek leaves the two bytes in the device, so readText still sees them when there is no UTF-16
    // byte-order mark.
    const std::optional<TextEncoding> utf16 = utf16ByteOrderMark(device.peek(2));
    if (!utf16) {
        readText(device, table, record, progress);
        return;
    }
    QByteArray utf8 = utf16AsUtf8(device, *utf16);
    QBuffer buffer(&utf8);
    buffer.open(QIODevice::ReadOnly);
    // Here progress and errors refer to the converted buffer, not to the original device.
    readText(buffer, table, record, progress);
    // readText recorded the buffer's UTF-8; this restores the file's own encoding.
    table.encoding = *utf16;
}

CsvTable CsvReader::read(QIODevice &device, const Progress &progress)
{
    CsvTable table;
    forEachRecord(
        device, table, [&table](CsvRecord &&record) { table.records.push_back(std::move(record)); }, progress);
    return table;
}

CsvTable CsvReader::readFile(const QString &path, const Progress &progress)
{
    if (QFileInfo(path).isDir())
        throw CsvReadError(QStringLiteral("%1 is a folder, not a file.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CsvReadError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return read(file, progress);
}

CsvTable CsvReader::readBytes(const QByteArray &bytes)
{
    // QBuffer needs a non-const QByteArray, so the caller's bytes are copied.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer);
}

} // namespace kinlark
