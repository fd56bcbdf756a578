/*
 * Table-driven Qt tests for the cell helpers: reading sex words, reading dates in day-first or
 * month-first order, guarding text against spreadsheet formulas, and guessing column roles and
 * field definitions from headers. QTest calls each xxx_data slot to build named rows, then runs
 * the slot of the same name once per row, and that slot fetches the columns by name with QFETCH.
 * The guessing tests pass a header list and the known breed names to guessMapping and check the
 * target it picks for each column.
 */
#include "exchange/cell_values.h"
#include "exchange/column_mapping.h"

#include <QTest>

using namespace kinlark;

// These types are used as test columns, so QTest needs them registered as metatypes.
Q_DECLARE_METATYPE(kinlark::DateShape)
Q_DECLARE_METATYPE(kinlark::ColumnRole)
Q_DECLARE_METATYPE(std::optional<kinlark::FieldDefinition>)

class TestCellValues : public QObject
{
    Q_OBJECT

private slots:
    void readsSexWords_data();
    void readsSexWords();
    void readsDates_data();
    void readsDates();
    void guardsFormulas_data();
    void guardsFormulas();
    void guessesColumns_data();
    void guessesColumns();
    void splitsFieldHeadersAfterKnownBreeds();
    void takesUnknownHeadersAsFieldsOfTheRowsBreed();
    void readsFieldDefinitionsFromHeaders_data();
    void readsFieldDefinitionsFromHeaders();
};

void TestCellValues::readsSexWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("code");
    // Case, surrounding spaces and several languages are accepted, as "STALLION", " m " and "Rüde"
    // show.
    for (const char *word : {"m",    "M",    "male", "Male", "dog",  "buck", "sire", "STALLION", " m ",  "ram",
                             "Boar", "bull", "tom",  "jack", "cock", "Rüde", "RÜDE", "männlich", "mâle", "Macho"})
        QTest::newRow(word) << QString::fromUtf8(word) << QStringLiteral("m");
    for (const char *word : {"f", "F", "female", "Bitch", "doe", "dam", "mare", "ewe", "sow", "cow", "Queen", "jenny",
                             "hen", "Hündin", "weiblich", "femelle", "hembra", "W", "w"})
        QTest::newRow(word) << QString::fromUtf8(word) << QStringLiteral("f");
    // An empty word gets the row name "empty"; empty and unknown words both read as "u".
    for (const char *word : {"", "u", "unknown", "Unknown"})
        QTest::newRow(word[0] ? word : "empty") << QString::fromLatin1(word) << QStringLiteral("u");
    // These must read as nothing: near misses such as "mal", "maleish" and "Rude" without its
    // umlaut are not matched loosely.
    for (const char *word : {"x", "mal", "maleish", "1", "gelding", "Rude"})
        QTest::newRow(word) << QString::fromLatin1(word) << QString();
}

void TestCellValues::readsSexWords()
{
    QFETCH(QString, word);
    QFETCH(QString, code);
    // value_or turns no reading into an empty string, which the last group of rows expects.
    QCOMPARE(sexCode(word).value_or(QString()), code);
}

void TestCellValues::readsDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<DateShape>("shape");
    // dayFirst and monthFirst hold the date readDate gives under each order; QDate() marks an
    // order under which the text doesn't read, reached through value_or(LocalDateTime()).
    QTest::addColumn<QDate>("dayFirst");
    QTest::addColumn<QDate>("monthFirst");

    QTest::newRow("ISO") << QStringLiteral("2021-03-04") << DateShape::yearFirst << QDate(2021, 3, 4)
                         << QDate(2021, 3, 4);
    QTest::newRow("ISO with time") << QStringLiteral("2021-03-04T10:20:30.000") << DateShape::yearFirst
                                   << QDate(2021, 3, 4) << QDate(2021, 3, 4);
    QTest::newRow("year first, slashes") << QStringLiteral("2021/3/4") << DateShape::yearFirst << QDate(2021, 3, 4)
                                         << QDate(2021, 3, 4);
    // 13 can't be a month, so only the day-first reading exists.
    QTest::newRow("day first only") << QStringLiteral("13/04/2020") << DateShape::dayFirstOnly << QDate(2020, 4, 13)
                                    << QDate();
    QTest::newRow("month first only") << QStringLiteral("04/13/2020") << DateShape::monthFirstOnly << QDate()
                                      << QDate(2020, 4, 13);
    // Both numbers fit either role: day first gives 4 May, month first gives 5 April.
    QTest::newRow("either, dots") << QStringLiteral("4.5.2020") << DateShape::eitherOrder << QDate(2020, 5, 4)
                                  << QDate(2020, 4, 5);
    QTest::newRow("same either way") << QStringLiteral("05-05-2020") << DateShape::sameEitherWay << QDate(2020, 5, 5)
                                     << QDate(2020, 5, 5);
    QTest::newRow("31 February") << QStringLiteral("31/02/2020") << DateShape::invalid << QDate() << QDate();
    // A two-digit year reads here as 20 to 2020 and, in the next row, 00 to 2000.
    QTest::newRow("two-digit year, either way")
        << QStringLiteral("3/12/20") << DateShape::eitherOrder << QDate(2020, 12, 3) << QDate(2020, 3, 12);
    QTest::newRow("two-digit year, day first only")
        << QStringLiteral("13.04.00") << DateShape::dayFirstOnly << QDate(2000, 4, 13) << QDate();
    // A three-digit year, and in the next row mixed separators, make the text invalid under both
    // orders.
    QTest::newRow("three-digit year") << QStringLiteral("04/05/202") << DateShape::invalid << QDate() << QDate();
    QTest::newRow("mixed separators") << QStringLiteral("04/05-2020") << DateShape::invalid << QDate() << QDate();
    // With a month name the order no longer matters, so both readings agree.
    QTest::newRow("day, month name, year")
        << QStringLiteral("12 March 2020") << DateShape::namedMonth << QDate(2020, 3, 12) << QDate(2020, 3, 12);
    QTest::newRow("day-month abbreviation-year")
        << QStringLiteral("12-Mar-2020") << DateShape::namedMonth << QDate(2020, 3, 12) << QDate(2020, 3, 12);
    QTest::newRow("abbreviation, two-digit year")
        << QStringLiteral("1-jan-21") << DateShape::namedMonth << QDate(2021, 1, 1) << QDate(2021, 1, 1);
    QTest::newRow("month name, day, year")
        << QStringLiteral("March 12, 2020") << DateShape::namedMonth << QDate(2020, 3, 12) << QDate(2020, 3, 12);
    QTest::newRow("Sept") << QStringLiteral("Sept 3, 2021") << DateShape::namedMonth << QDate(2021, 9, 3)
                          << QDate(2021, 9, 3);
    // A day the month doesn't have, a misspelt month name or two month names make the text
    // invalid.
    QTest::newRow("no such day") << QStringLiteral("31 February 2020") << DateShape::invalid << QDate() << QDate();
    QTest::newRow("no such month") << QStringLiteral("12 Marchy 2020") << DateShape::invalid << QDate() << QDate();
    QTest::newRow("two month names") << QStringLiteral("May March 2020") << DateShape::invalid << QDate() << QDate();
    QTest::newRow("empty") << QString() << DateShape::invalid << QDate() << QDate();
}

void TestCellValues::readsDates()
{
    QFETCH(QString, text);
    QFETCH(DateShape, shape);
    QFETCH(QDate, dayFirst);
    QFETCH(QDate, monthFirst);
    QCOMPARE(dateShape(text), shape);
    QCOMPARE(readDate(text, DateOrder::dayFirst).value_or(LocalDateTime()).date(), dayFirst);
    QCOMPARE(readDate(text, DateOrder::monthFirst).value_or(LocalDateTime()).date(), monthFirst);
}

void TestCellValues::guardsFormulas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("exported");
    QTest::newRow("plain") << QStringLiteral("Bella") << QStringLiteral("Bella");
    // A leading =, +, - or @, tab or carriage return gets a single quote in front.
    QTest::newRow("equals") << QStringLiteral("=SUM(A1)") << QStringLiteral("'=SUM(A1)");
    QTest::newRow("plus") << QStringLiteral("+1") << QStringLiteral("'+1");
    QTest::newRow("minus") << QStringLiteral("-x") << QStringLiteral("'-x");
    QTest::newRow("at") << QStringLiteral("@home") << QStringLiteral("'@home");
    // A leading quote is doubled when a guarded character follows it, as in "'=x", while "'Tis" is
    // left alone; both still read back unchanged.
    QTest::newRow("quote then equals") << QStringLiteral("'=x") << QStringLiteral("''=x");
    QTest::newRow("quote alone") << QStringLiteral("'Tis") << QStringLiteral("'Tis");
    QTest::newRow("equals later") << QStringLiteral("a=b") << QStringLiteral("a=b");
    QTest::newRow("tab") << QStringLiteral("\tx") << QStringLiteral("'\tx");
    QTest::newRow("carriage return") << QStringLiteral("\r=1") << QStringLiteral("'\r=1");
    QTest::newRow("empty") << QString() << QString();
}

void TestCellValues::guardsFormulas()
{
    QFETCH(QString, text);
    QFETCH(QString, exported);
    QCOMPARE(withFormulaGuard(text), exported);
    // Each row also checks the round trip: removing the guard from the exported text gives back
    // the original.
    QCOMPARE(withoutFormulaGuard(exported), text);
}

void TestCellValues::guessesColumns_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<ColumnRole>("role");
    // Matching ignores case and surrounding spaces and accepts synonyms; a header with an id
    // suffix, as in "sire id", gets the id role rather than the name role.
    const QList<std::pair<const char *, ColumnRole>> cases{
        {"id", ColumnRole::id},
        {"Name", ColumnRole::name},
        {" NAME ", ColumnRole::name},
        {"Gender", ColumnRole::sex},
        {"sex", ColumnRole::sex},
        {"date of birth", ColumnRole::dateOfBirth},
        {"DOB", ColumnRole::dateOfBirth},
        {"Birth Date", ColumnRole::dateOfBirth},
        {"birth_date", ColumnRole::dateOfBirth},
        {"sire id", ColumnRole::sireId},
        {"Father", ColumnRole::sire},
        {"sire", ColumnRole::sire},
        {"dam id", ColumnRole::damId},
        {"Mother", ColumnRole::dam},
        {"breed", ColumnRole::breed},
        {"Photo", ColumnRole::photo},
        {"Collie: Coat", ColumnRole::customField},
        {"Comments", ColumnRole::unmapped},
    };
    // Each header is guessed alone with no known breeds, so "Comments" has no breed column to fall
    // back on and stays unmapped.
    for (const auto &[header, role] : cases)
        QTest::newRow(header) << QString::fromLatin1(header) << role;
}

void TestCellValues::guessesColumns()
{
    QFETCH(QString, header);
    QFETCH(ColumnRole, role);
    QCOMPARE(guessMapping({header}, {}).at(0).role, role);
}

void TestCellValues::splitsFieldHeadersAfterKnownBreeds()
{
    const ColumnMapping mapping =
        guessMapping({QStringLiteral("A: B: C"), QStringLiteral("X: Y: Z"), QStringLiteral("name"),
                      QStringLiteral("Name"), QStringLiteral("'=Odd: F")},
                     {QStringLiteral("A: B")});
    // With the known breed "A: B", the split comes after that whole name, leaving C as the field.
    QCOMPARE(mapping[0], ColumnTarget::field(QStringLiteral("A: B"), QStringLiteral("C")));
    // An unknown breed is split at the first colon, so the rest, "Y: Z", is the field name.
    QCOMPARE(mapping[1], ColumnTarget::field(QStringLiteral("X"), QStringLiteral("Y: Z")));
    QCOMPARE(mapping[2].role, ColumnRole::name);
    // A second column of a role is left for the user to map.
    QCOMPARE(mapping[3].role, ColumnRole::unmapped);
    // The leading quote is taken off as a formula guard before the header is split, giving the
    // breed "=Odd".
    QCOMPARE(mapping[4], ColumnTarget::field(QStringLiteral("=Odd"), QStringLiteral("F")));
}

// With a breed column, a header that is no known column is a field of each row's breed; without
// one it is left unmapped.
void TestCellValues::takesUnknownHeadersAsFieldsOfTheRowsBreed()
{
    const QStringList header{QStringLiteral("Name"), QStringLiteral("Breed"), QStringLiteral("Colour"),
                             QStringLiteral("name"), QStringLiteral(" "),     QStringLiteral("Collie: Coat")};
    const ColumnMapping mapping = guessMapping(header, {});
    // Colour becomes a field with an empty breed name; a second name column and a blank header
    // stay unmapped, and a header with an explicit breed keeps it.
    QCOMPARE(mapping[2], ColumnTarget::field(QString(), QStringLiteral("Colour")));
    QCOMPARE(mapping[3].role, ColumnRole::unmapped);
    QCOMPARE(mapping[4].role, ColumnRole::unmapped);
    QCOMPARE(mapping[5], ColumnTarget::field(QStringLiteral("Collie"), QStringLiteral("Coat")));
    QCOMPARE(guessMapping({QStringLiteral("Name"), QStringLiteral("Colour")}, {}).at(1).role, ColumnRole::unmapped);
}

void TestCellValues::readsFieldDefinitionsFromHeaders_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<std::optional<FieldDefinition>>("definition");
    // Builds the expected dropdown definition; having no options (nullopt) differs from having one
    // empty option.
    const auto dropdown = [](std::optional<QStringList> options, bool inPedigree) {
        return std::optional(FieldDefinition{CustomFieldType::dropdown, std::move(options), inPedigree});
    };
    QTest::newRow("none") << "Collie: Coat"
                          << "Coat" << std::optional<FieldDefinition>();
    // A trailing bracket names the field's kind, read without regard to case, optionally followed
    // by "in pedigree" and, after a colon, options split at "|".
    QTest::newRow("number") << "Collie: Weight [number]"
                            << "Weight" << std::optional(FieldDefinition{CustomFieldType::number, {}, false});
    QTest::newRow("date in pedigree") << "Collie: Shown [Date, In Pedigree]"
                                      << "Shown" << std::optional(FieldDefinition{CustomFieldType::date, {}, true});
    QTest::newRow("dropdown") << "Collie: Coat [dropdown, in pedigree: Rough|Smooth]"
                              << "Coat" << dropdown(QStringList{"Rough", "Smooth"}, true);
    QTest::newRow("dropdown without options") << "Collie: Coat [dropdown]"
                                              << "Coat" << dropdown({}, false);
    QTest::newRow("dropdown with one empty option") << "Collie: Coat [dropdown: ]"
                                                    << "Coat" << dropdown(QStringList{QString()}, false);
    // Only the last bracket group is the definition: brackets inside the options, or earlier in
    // the name as in "Size [cm]", stay part of the text.
    QTest::newRow("options with brackets") << "Collie: Coat [dropdown: a [b]|c]"
                                           << "Coat" << dropdown(QStringList{"a [b]", "c"}, false);
    QTest::newRow("brackets in the name")
        << "Collie: Size [cm] [number]"
        << "Size [cm]" << std::optional(FieldDefinition{CustomFieldType::number, {}, false});
    // Options on a kind other than a dropdown, or an unknown kind, make the whole bracket part of
    // the field name, with no definition.
    QTest::newRow("options of a text") << "Collie: Notes [text: a]"
                                       << "Notes [text: a]" << std::optional<FieldDefinition>();
    QTest::newRow("unknown kind") << "Collie: Coat [colour]"
                                  << "Coat [colour]" << std::optional<FieldDefinition>();
}

void TestCellValues::readsFieldDefinitionsFromHeaders()
{
    QFETCH(QString, header);
    QFETCH(QString, fieldName);
    QFETCH(std::optional<FieldDefinition>, definition);
    // The header is guessed alone with no known breeds, so the split happens at the first colon
    // and the breed is Collie.
    const ColumnTarget target = guessMapping({header}, {}).at(0);
    QCOMPARE(target, ColumnTarget::field(QStringLiteral("Collie"), fieldName, definition));
    // The export writes the header it reads.
    if (definition && header.toLower() == header)
        QCOMPARE(customFieldHeader(QStringLiteral("Collie"), fieldName, *definition), header);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, and the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestCellValues)
#include "test_cell_values.moc"
