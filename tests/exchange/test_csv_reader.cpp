/*
 * Checks CsvReader on bytes and on files. readBytes must find the separator, the text encoding and
 * the header line from the bytes alone. It returns a CsvTable of trimmed, unquoted cells, with
 * each record tagged by the file line where it starts. Further tests cover files as spreadsheets
 * write them (UTF-16, a sep= line, stray Windows-1252 cells in UTF-8) and the exact error each
 * unreadable file yields. The last test streams a 100 MB file through forEachRecord's callbacks
 * and checks that peak memory stays far below the file size.
 */
#include "exchange/csv_reader.h"

#include <QBuffer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace kinlark;

// Registers the enum with Qt's type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(kinlark::TextEncoding)

class TestCsvReader : public QObject
{
    Q_OBJECT

private slots:
    void readsRecords_data();
    void readsRecords();
    void numbersRecordLines();
    void readsSpreadsheetFiles_data();
    void readsSpreadsheetFiles();
    void refusesFiles_data();
    void refusesFiles();
    void readsLargeFileAsStream();
};

void TestCsvReader::readsRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<char>("separator");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("records");

    const QStringList header{QStringLiteral("name"), QStringLiteral("sex")};
    QTest::newRow("comma, CRLF") << QByteArray("name,sex\r\nBella,f\r\nMax,m\r\n") << ',' << TextEncoding::utf8
                                 << header
                                 << QList<QStringList>{{QStringLiteral("Bella"), QStringLiteral("f")},
                                                       {QStringLiteral("Max"), QStringLiteral("m")}};
    // The separator is ';' even though a data cell holds a comma, and a final line without a break
    // still ends its record.
    QTest::newRow("semicolon, LF, no final break")
        << QByteArray("name;sex\nBella, the first;f") << ';' << TextEncoding::utf8 << header
        << QList<QStringList>{{QStringLiteral("Bella, the first"), QStringLiteral("f")}};
    QTest::newRow("tab") << QByteArray("name\tsex\nBella\tf\n") << '\t' << TextEncoding::utf8 << header
                         << QList<QStringList>{{QStringLiteral("Bella"), QStringLiteral("f")}};
    // A separator at the end of a line yields a last, empty cell rather than being dropped.
    QTest::newRow("tab with empty cells") << QByteArray("name\tsex\nBella\t\n") << '\t' << TextEncoding::utf8 << header
                                          << QList<QStringList>{{QStringLiteral("Bella"), QString()}};
    // Inside quotes, commas and line breaks belong to the cell, and a doubled quote reads as one
    // quote.
    QTest::newRow("quoted separators, quotes and line breaks")
        << QByteArray("name,sex\r\n\"Bel,la \"\"B\"\"\r\nthe 2nd\",f\r\n") << ',' << TextEncoding::utf8 << header
        << QList<QStringList>{{QStringLiteral("Bel,la \"B\"\r\nthe 2nd"), QStringLiteral("f")}};
    // The two semicolons inside the quoted header cell outnumber the single comma, yet the comma
    // is chosen, so only separators outside quotes count.
    QTest::newRow("separator in the header's quotes does not count")
        << QByteArray("\"a;b;c\",sex\nx,y\n") << ',' << TextEncoding::utf8
        << QStringList{QStringLiteral("a;b;c"), QStringLiteral("sex")}
        << QList<QStringList>{{QStringLiteral("x"), QStringLiteral("y")}};
    // The byte-order mark is dropped from the first header cell and reported through the encoding
    // instead.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFname,sex\nB\xC3\xA4r,m\n") << ','
                                     << TextEncoding::utf8WithByteOrderMark << header
                                     << QList<QStringList>{{QStringLiteral("Bär"), QStringLiteral("m")}};
    QTest::newRow("non-Latin UTF-8") << QByteArray("name,sex\n\xD0\x91\xD0\xBE\xD1\x80\xD1\x8F,m\n") << ','
                                     << TextEncoding::utf8 << header
                                     << QList<QStringList>{{QStringLiteral("Боря"), QStringLiteral("m")}};
    // Here the whole file is taken as Windows-1252, unlike the mixed file in
    // readsSpreadsheetFiles, where only the stray line is.
    QTest::newRow("Windows-1252") << QByteArray("name;sex\nB\xE4r \x80 \x96 Z\xFC\x63hter;m\n") << ';'
                                  << TextEncoding::windows1252 << header
                                  << QList<QStringList>{{QStringLiteral("Bär € – Züchter"), QStringLiteral("m")}};
    // Blank lines before the header, an empty line, a line holding only a separator and a line of
    // blanks all yield no record.
    QTest::newRow("empty lines and empty records skipped")
        << QByteArray("\n\nname,sex\r\n\r\n,\r\nBella,f\r\n   \r\n") << ',' << TextEncoding::utf8 << header
        << QList<QStringList>{{QStringLiteral("Bella"), QStringLiteral("f")}};
    // Unquoted cells are trimmed, while quoted ones keep their blanks.
    QTest::newRow("quoted blanks kept, unquoted trimmed")
        << QByteArray("name,sex\n  Bella  ,\" f \"\n") << ',' << TextEncoding::utf8 << header
        << QList<QStringList>{{QStringLiteral("Bella"), QStringLiteral(" f ")}};
    // The reader neither pads short records nor cuts long ones; each record keeps the cells it
    // had.
    QTest::newRow("cell count differs") << QByteArray("name,sex\nBella\nMax,m,extra\n") << ',' << TextEncoding::utf8
                                        << header
                                        << QList<QStringList>{
                                               {QStringLiteral("Bella")},
                                               {QStringLiteral("Max"), QStringLiteral("m"), QStringLiteral("extra")}};
}

void TestCsvReader::readsRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(char, separator);
    QFETCH(TextEncoding, encoding);
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, records);

    const CsvTable table = CsvReader::readBytes(bytes);
    QCOMPARE(table.separator, separator);
    QCOMPARE(table.encoding, encoding);
    QCOMPARE(table.header, header);
    QList<QStringList> read;
    for (const CsvRecord &record : table.records)
        read.append(record.cells);
    QCOMPARE(read, records);
}

void TestCsvReader::numbersRecordLines()
{
    const CsvTable table = CsvReader::readBytes(
        QByteArray("\r\nname,notes\r\nA,\"one\r\ntwo\r\nthree\"\r\n\r\nB,x\rC,y\n\n\"D\",\"\"\"\r\nq\"\"\"\nE,z"));
    QCOMPARE(table.headerLine, 2);
    QList<qsizetype> lines;
    for (const CsvRecord &record : table.records)
        lines.append(record.line);
    QCOMPARE(lines, (QList<qsizetype>{3, 7, 8, 10, 12}));
    // D's second cell, with tripled quotes at each end, reads as a quote, the line break, q and a
    // quote.
    QCOMPARE(table.records[3].cells[1], QStringLiteral("\"\r\nq\""));
}

namespace {

// The text as a spreadsheet's "Unicode text" writes it: UTF-16 with a byte-order mark.
QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    // WriteBom makes the encoder put the byte-order mark in front of the text.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

} // namespace

// Files as spreadsheets and other programs write them: how each is read, its header line, the
// first cells of its records, and the lines with cells read as Windows-1252 in a UTF-8 file.
void TestCsvReader::readsSpreadsheetFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<char>("separator");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<qsizetype>("headerLine");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<qsizetype>>("windows1252Lines");

    QTest::newRow("UTF-8 with one Windows-1252 cell")
        << QByteArray("name,sex\nZo\xC3\xAB,f\nBoris \xD0\x91\xD0\xBE\xD1\x80\xD1\x8F,m\nRen\xE9,m\n") << ','
        << TextEncoding::utf8 << qsizetype(1) << QStringList{"Zoë", "Boris Боря", "René"} << QList<qsizetype>{4};
    QTest::newRow("UTF-8 with a byte-order mark and a Windows-1252 header cell")
        << QByteArray("\xEF\xBB\xBFname,Gr\xF6\xDF\x65\nZo\xC3\xAB,1\n") << ',' << TextEncoding::utf8WithByteOrderMark
        << qsizetype(1) << QStringList{"Zoë"} << QList<qsizetype>{1};
    QTest::newRow("Windows-1252 throughout")
        << QByteArray("name;sex\nB\xE4r;m\nRen\xE9;m\n") << ';' << TextEncoding::windows1252 << qsizetype(1)
        << QStringList{"Bär", "René"} << QList<qsizetype>{};
    // The mark at the front tells the reader which byte order the UTF-16 uses.
    QTest::newRow("UTF-16 LE, tab-separated")
        << utf16(QStringLiteral("name\tsex\r\nZoë\tf\r\nБоря\tm\r\n"), QStringConverter::Utf16LE) << '\t'
        << TextEncoding::utf16LittleEndian << qsizetype(1) << QStringList{"Zoë", "Боря"} << QList<qsizetype>{};
    QTest::newRow("UTF-16 BE, comma-separated")
        << utf16(QStringLiteral("name,sex\nZoë,f\n"), QStringConverter::Utf16BE) << ',' << TextEncoding::utf16BigEndian
        << qsizetype(1) << QStringList{"Zoë"} << QList<qsizetype>{};
    QTest::newRow("sep= names the separator")
        << QByteArray("sep=;\r\nname;sex\r\nBella, the first;f\r\n") << ';' << TextEncoding::utf8 << qsizetype(2)
        << QStringList{"Bella, the first"} << QList<qsizetype>{};
    // The sep= line is still recognised after a byte-order mark, and its "|" wins over the three
    // commas in the header.
    QTest::newRow("sep= after a byte-order mark, header with more commas")
        << QByteArray("\xEF\xBB\xBFsep=|\nname|a,b,c\nBella|x\n") << '|' << TextEncoding::utf8WithByteOrderMark
        << qsizetype(2) << QStringList{"Bella"} << QList<qsizetype>{};
}

void TestCsvReader::readsSpreadsheetFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(char, separator);
    QFETCH(TextEncoding, encoding);
    QFETCH(qsizetype, headerLine);
    QFETCH(QStringList, names);
    QFETCH(QList<qsizetype>, windows1252Lines);

    const CsvTable table = CsvReader::readBytes(bytes);
    QCOMPARE(table.separator, separator);
    QCOMPARE(table.encoding, encoding);
    QCOMPARE(table.headerLine, headerLine);
    // QStringList::value gives an empty string for a missing cell instead of failing.
    QCOMPARE(table.header.value(0), QStringLiteral("name"));
    QStringList read;
    for (const CsvRecord &record : table.records)
        read.append(record.cells.value(0));
    QCOMPARE(read, names);
    // The lines are copied into a QList so they compare in order with the expected ones.
    QCOMPARE(QList<qsizetype>(table.windows1252Lines.begin(), table.windows1252Lines.end()), windows1252Lines);
}

void TestCsvReader::refusesFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << QByteArray() << QStringLiteral("The file is empty.");
    QTest::newRow("blank lines only") << QByteArray("\r\n\r\n  \n")
                                      << QStringLiteral("The file holds no text but empty lines.");
    QTest::newRow("header only") << QByteArray("name,sex\r\n")
                                 << QStringLiteral("The file has a header line but no animals below it.");
    // The length is given explicitly because the picture bytes hold zero bytes, which would end a
    // plain C string early.
    QTest::newRow("PNG picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20)
                                 << QStringLiteral(
                                        "This is not a text file (a picture or a program, say), so it holds no CSV.");
    QTest::newRow("quote never closed")
        << QByteArray("name,sex\nA,m\nB,\"f\nC,m\nD,f\n")
        << QStringLiteral("A quote opened on line 3 is never closed, so the rest of the file would be one cell.");
    QTest::newRow("quote never closed after doubled quotes")
        << QByteArray("name,sex\n\"A\"\"x\",m\n\"B\nq\"\"r\n")
        << QStringLiteral("A quote opened on line 3 is never closed, so the rest of the file would be one cell.");
    // A quote in a cell that did not start with one is refused rather than read as a literal
    // character.
    QTest::newRow("quote inside an unquoted cell")
        << QByteArray("name,height\nA,5'10\"\n")
        << QStringLiteral("Line 2 has a quote inside a cell that does not start with one: such a cell must be put in "
                          "quotes and its quotes doubled.");
}

void TestCsvReader::refusesFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // Each row must throw CsvReadError with exactly its message; returning normally fails the row.
    try {
        CsvReader::readBytes(bytes);
        QFAIL("the file was read");
    } catch (const CsvReadError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

// The process's peak resident memory so far, in kB (VmHWM).
qint64 peakResidentKilobytes()
{
    // Only Linux has this file. When it cannot be opened, or the VmHWM line is missing, the result
    // is -1. mid(6) drops the "VmHWM:" label, and the first word left is the number, with the "kB"
    // unit split off.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// A 100 MB file goes through as a stream: the peak memory grows by far less than the file.
void TestCsvReader::readsLargeFileAsStream()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("name,notes\r\n");
    // Each record is "Animal N" and a quoted note of two 1000-character lines, so every record
    // spans two file lines.
    const QByteArray notes(1000, 'x');
    qint64 written = 0;
    qsizetype records = 0;
    QByteArray block;
    while (written < 100 * 1000 * 1000) {
        block += "Animal " + QByteArray::number(records) + ",\"" + notes + "\r\n" + notes + "\"\r\n";
        ++records;
        // Records gather in a block that is written out once it passes 1 MiB. The loop stops as
        // soon as at least 100 MB is written, and the last partial block follows it.
        if (block.size() > (1 << 20)) {
            file.write(block);
            written += block.size();
            block.clear();
        }
    }
    file.write(block);
    file.close();

    // Taken just before reading, so the growth measured covers the reader and not the writing
    // above.
    const qint64 peakBefore = peakResidentKilobytes();
    QFile input(path);
    QVERIFY(input.open(QIODevice::ReadOnly));
    CsvTable table;
    qsizetype seen = 0;
    CsvRecord last;
    qint64 lastDone = -1;
    qint64 reports = 0;
    // The record callback gets each record as an rvalue and keeps only the last one, so the test
    // itself never holds more than one record.
    CsvReader::forEachRecord(
        input, table,
        [&](CsvRecord &&record) {
            ++seen;
            last = std::move(record);
        },
        [&](qint64 done, qint64 total) {
            // The done count never goes back and never passes total.
            QVERIFY(done >= lastDone && done <= total);
            lastDone = done;
            ++reports;
        });
    QCOMPARE(seen, records);
    QCOMPARE(last.cells[0], QStringLiteral("Animal %1").arg(records - 1));
    QCOMPARE(last.line, 2 + 2 * (records - 1));
    QVERIFY(reports > 100);
    // AddressSanitizer keeps freed memory in quarantine, so the peak tells nothing of the stream
    // there; the plain build checks it.
#ifndef __SANITIZE_ADDRESS__
    const qint64 growth = peakResidentKilobytes() - peakBefore;
    // 30 × 1024 kB is 30 MiB, under a third of the file.
    QVERIFY2(growth < 30 * 1024, qPrintable(QStringLiteral("peak grew by %1 kB").arg(growth)));
#else
    Q_UNUSED(peakBefore);
#endif
}

QTEST_GUILESS_MAIN(TestCsvReader)
#include "test_csv_reader.moc"
