#include "exchange/csv_reader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <csv.h>

#include <cstdlib>
#include <memory>

namespace kinlark {

namespace {

constexpr qint64 chunkBytes = 1 << 20;
// libcsv grows its cell buffer in steps; a cell may not make it grow past this.
constexpr std::size_t maximumBufferBytes = std::size_t(CsvReader::maximumCellBytes) + 1024;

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

struct ParserDeleter
{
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

    LineTrackingParser(CsvTable &table, unsigned char separator, const Sink &sink)
        : _table(table), _sink(sink), _parser(new csv_parser)
    {
        if (csv_init(_parser.get(), CSV_STRICT | CSV_STRICT_FINI) != 0)
            throw CsvReadError(QStringLiteral("The CSV reader could not be started"));
        csv_set_delim(_parser.get(), separator);
        csv_set_realloc_func(_parser.get(), &limitedRealloc);
        _separator = char(separator);
    }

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
        const qsizetype pieceLine = _line;
        for (const char byte : piece)
            scan(byte);
        const std::size_t parsed = csv_parse(_parser.get(), piece.data(), std::size_t(piece.size()),
                                             &LineTrackingParser::onCell, &LineTrackingParser::onRecordEnd, this);
        if (parsed == std::size_t(piece.size()))
            return;
        if (csv_error(_parser.get()) == CSV_ENOMEM) {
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

    static void onCell(void *data, std::size_t length, void *self)
    {
        auto *parser = static_cast<LineTrackingParser *>(self);
        parser->_cells.append(
            decodeText(QByteArrayView(static_cast<const char *>(data), qsizetype(length)), parser->_table.encoding));
    }

    static void onRecordEnd(int, void *self)
    {
        auto *parser = static_cast<LineTrackingParser *>(self);
        parser->endRecord();
    }

    void endRecord()
    {
        const qsizetype line = _recordLine;
        _recordOpen = false;
        QStringList cells;
        cells.swap(_cells);
        bool empty = true;
        for (const QString &cell : cells)
            empty = empty && cell.trimmed().isEmpty();
        if (empty)
            return;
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
    qsizetype recordCount() const { return _recordCount; }

private:
    CsvTable &_table;
    const Sink &_sink;
    qsizetype _recordCount = 0;
    std::unique_ptr<csv_parser, ParserDeleter> _parser;
    char _separator = ',';
    QStringList _cells;
    bool _headerRead = false;
    qsizetype _line = 1;
    qsizetype _quoteLine = 1;
    qsizetype _recordLine = 1;
    bool _inQuotes = false;
    bool _recordOpen = false;
    bool _afterCarriageReturn = false;
    char _previous = 0;
};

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

void CsvReader::forEachRecord(QIODevice &device, CsvTable &table, const std::function<void(CsvRecord &&)> &record,
                              const Progress &progress)
{
    const qint64 total = device.size();
    const EncodingProbe found = probe(device, progress, total);
    if (found.size() == 0)
        throw CsvReadError(QStringLiteral("The file is empty."));
    if (found.isBinary())
        throw CsvReadError(
            QStringLiteral("This is not a text file (a picture or a program, say), so it holds no CSV."));
    if (!device.seek(0))
        throw CsvReadError(QStringLiteral("The file could not be read again: %1").arg(device.errorString()));

    table.encoding = found.encoding();
    if (found.startsWithByteOrderMark())
        device.read(3);
    QByteArray chunk = device.read(chunkBytes);
    table.separator = detectSeparator(chunk);
    LineTrackingParser parser(table, static_cast<unsigned char>(table.separator), record);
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
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer);
}

} // namespace kinlark
