/*
 * Checks the CSV writer in two ways. writesTheRegister feeds CsvExport::write a small hand-built
 * register through an in-memory buffer and compares every byte of the result. quotesCells runs
 * appendCsvCell on one text per data row. The register from smallRegister is built so that each
 * expected row exercises a rule of the layout: column order, quoting, empty cells for values that
 * do not apply, and the guard put before cells a spreadsheet would read as a formula.
 */
#include "exchange/csv_export.h"

#include <QBuffer>
#include <QTest>

using namespace kinlark;

namespace {

// Parents default to 0 and breed to none, so each call gives only what its row needs.
Animal animal(Id id, const QString &name, const char *sex, const LocalDateTime &born, Id sire = 0, Id dam = 0,
              OptionalId breed = std::nullopt)
{
    Animal result;
    result.id = id;
    result.name = name;
    result.sex = QString::fromLatin1(sex);
    result.dateOfBirth = born;
    result.sireId = sire;
    result.damId = dam;
    result.breedId = breed;
    return result;
}

RegisterContents smallRegister()
{
    RegisterContents contents;
    Breed zebu;
    zebu.id = 2;
    zebu.name = QStringLiteral("Zebu");
    Breed angus;
    angus.id = 1;
    angus.name = QStringLiteral("Angus");
    contents.breeds = {angus, zebu};
    CustomField hump;
    hump.id = 20;
    hump.breedId = 2;
    hump.fieldName = QStringLiteral("Hump");
    hump.fieldType = CustomFieldType::number;
    CustomField colour;
    colour.id = 10;
    colour.breedId = 1;
    colour.fieldName = QStringLiteral("Colour");
    colour.displayOrder = 1;
    // Horns copies Colour's breed and type, then takes a lower display order. The expected header
    // therefore lists Horns before Colour, although Colour comes first in the list and has the
    // lower id.
    CustomField horns = colour;
    horns.id = 11;
    horns.fieldName = QStringLiteral("Horns");
    horns.displayOrder = 0;
    contents.fields = {hump, colour, horns};
    contents.animals = {
        animal(5, QStringLiteral("bella"), "f", LocalDateTime(QDate(2020, 1, 2)), 7, 99, 1),
        animal(7, QStringLiteral("Zorro, \"Z\""), "m", LocalDateTime(QDate(2019, 3, 4), 10, 20, 30, 5), 0, 0, 2),
        animal(9, QStringLiteral("=1+1"), "u", LocalDateTime(QDate(2018, 5, 6)), 0, 0),
        animal(3, QStringLiteral("Anna\nB"), "x", LocalDateTime(QDate(2017, 7, 8)), 0, 5),
    };
    contents.animals[0].photoPath = QStringLiteral("/photos/bella 1.jpg");
    // Each value is animal id, field id and text. Bella's Hump value and Zorro's Colour value
    // belong to fields of the other animal's breed, and the expected rows leave both of those
    // cells empty.
    contents.values = {{5, 10, QStringLiteral("-black")},
                       {5, 11, QStringLiteral("none; really")},
                       {5, 20, QStringLiteral("-1")},
                       {7, 20, QStringLiteral("-2")},
                       {7, 10, QStringLiteral("stale")}};
    return contents;
}

} // namespace

class TestCsvExport : public QObject
{
    Q_OBJECT

private slots:
    void writesTheRegister();
    void quotesCells_data();
    void quotesCells();
};

void TestCsvExport::writesTheRegister()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CsvExport::write(smallRegister(), buffer);
    // Rows come in name order regardless of case ("=1+1", "Anna", "bella", "Zorro"), not in id
    // order. A midnight birth is written as a date alone, the other with microseconds. The sexes f
    // and m become female and male, and anything else becomes unknown. Dam 99 is not in the
    // register, so both dam cells stay empty. The text "-black" gets a leading apostrophe while
    // the number "-2" does not.
    const QByteArray expected =
        "id,name,sex,date of birth,sire id,sire,dam id,dam,breed,Angus: Horns [text],Angus: Colour [text],"
        "Zebu: Hump [number],photo\r\n"
        "9,'=1+1,unknown,2018-05-06,,,,,,,,,\r\n"
        "3,\"Anna\nB\",unknown,2017-07-08,,,5,bella,,,,,\r\n"
        "5,bella,female,2020-01-02,7,\"Zorro, \"\"Z\"\"\",,,Angus,\"none; really\",'-black,,/photos/bella 1.jpg\r\n"
        "7,\"Zorro, \"\"Z\"\"\",male,2019-03-04T10:20:30.000005,,,,,Zebu,,,-2,\r\n";
    QCOMPARE(buffer.data(), expected);
}

void TestCsvExport::quotesCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("cell");
    QTest::newRow("plain") << QStringLiteral("Bella") << QByteArray("Bella");
    // An empty text yields no bytes at all, not a pair of quotes.
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("inner blank") << QStringLiteral("a b") << QByteArray("a b");
    // Blanks inside a cell are left bare. Only blanks at either end force quotes, so they survive
    // a reader that trims.
    QTest::newRow("edge blanks") << QStringLiteral(" a ") << QByteArray("\" a \"");
    QTest::newRow("comma") << QStringLiteral("a,b") << QByteArray("\"a,b\"");
    QTest::newRow("semicolon") << QStringLiteral("a;b") << QByteArray("\"a;b\"");
    QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("\"a\tb\"");
    QTest::newRow("quote") << QStringLiteral("a\"b") << QByteArray("\"a\"\"b\"");
    QTest::newRow("line break") << QStringLiteral("a\r\nb") << QByteArray("\"a\r\nb\"");
    // Non-Latin text is written as UTF-8 and needs no quotes.
    QTest::newRow("non-Latin") << QStringLiteral("Боря 花子") << QByteArray("Боря 花子");
}

void TestCsvExport::quotesCells()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, cell);
    QByteArray record;
    appendCsvCell(record, text);
    QCOMPARE(record, cell);
}

QTEST_GUILESS_MAIN(TestCsvExport)
#include "test_csv_export.moc"
