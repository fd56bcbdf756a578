/*
 * Tests the record models' conversion between Row, an ordered list of named column values, and
 * Animal, CustomField and BreederSettings, with no database involved. Data-driven cases read rows
 * through fromMap and write them back with toMap. They check how dates of birth are parsed and
 * rewritten, the order of the written columns, and how leniently custom field columns are read.
 * Rows that are missing a required column, or hold the wrong type in one, must throw a RecordError
 * whose message quotes the column name. Optional columns that are absent read as unset.
 */
#include "database/models/animal.h"
#include "database/models/breed.h"
#include "database/models/breeder_settings.h"
#include "database/models/custom_field.h"

#include <QtTest>

#include <functional>

using namespace kinlark;

// Declared so QTest data columns can hold rows, field types and callables.
Q_DECLARE_METATYPE(kinlark::Row)
Q_DECLARE_METATYPE(kinlark::CustomFieldType)
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// A well-formed animal row with id 7 and name Bella. Only the date of birth varies; photo,
// pedigree and breed are null.
Row animalRow(Value dateOfBirth)
{
    return Row{{QStringLiteral("id"), std::int64_t(7)},      {QStringLiteral("name"), QStringLiteral("Bella")},
               {QStringLiteral("sex"), QStringLiteral("f")}, {QStringLiteral("dateOfBirth"), std::move(dateOfBirth)},
               {QStringLiteral("sireId"), std::int64_t(0)},  {QStringLiteral("damId"), std::int64_t(0)},
               {QStringLiteral("photoPath"), Value()},       {QStringLiteral("pedigreePath"), Value()},
               {QStringLiteral("breedId"), Value()}};
}

// Copies the row in order without one column; a name the row lacks gives an identical copy.
Row without(Row row, const QString &column)
{
    Row result;
    for (const auto &[name, value] : row.columns()) {
        if (name != column)
            result.append(name, value);
    }
    return result;
}

// Replaces one value in place, keeping its position; if the column is absent, nothing is added.
Row with(Row row, const QString &column, Value replacement)
{
    Row result;
    for (const auto &[name, value] : row.columns())
        result.append(name, name == column ? replacement : value);
    return result;
}

// A custom field row with id 3, breed 1 and name Colour. The type, options, include flag and
// display order are passed in, so each case can vary them.
Row fieldRow(Value fieldType, Value options, Value include, Value displayOrder)
{
    return Row{{QStringLiteral("id"), std::int64_t(3)},
               {QStringLiteral("breedId"), std::int64_t(1)},
               {QStringLiteral("fieldName"), QStringLiteral("Colour")},
               {QStringLiteral("fieldType"), std::move(fieldType)},
               {QStringLiteral("dropdownOptions"), std::move(options)},
               {QStringLiteral("includeInPedigree"), std::move(include)},
               {QStringLiteral("displayOrder"), std::move(displayOrder)}};
}

} // namespace

class TestRecordModels : public QObject
{
    Q_OBJECT

private slots:
    void dateOfBirthRoundTrip_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("rewritten");
        // Microseconds of the parsed time: ".120" is 120 ms, which is 120000 µs.
        QTest::addColumn<int>("microsecond");

        QTest::newRow("date chosen in the form") << "2021-03-04T00:00:00.000"
                                                 << "2021-03-04T00:00:00.000" << 0;
        // Six fractional digits are kept and written back as six; three digits stay three.
        QTest::newRow("microseconds") << "2021-03-04T10:20:30.123456"
                                      << "2021-03-04T10:20:30.123456" << 123456;
        QTest::newRow("milliseconds only") << "2021-03-04T10:20:30.120"
                                           << "2021-03-04T10:20:30.120" << 120000;
        // A bare date reads as midnight and is written back with a time and a three-digit
        // fraction.
        QTest::newRow("date alone is local midnight") << "2021-03-04"
                                                      << "2021-03-04T00:00:00.000" << 0;
        QTest::newRow("no fraction") << "2021-03-04T10:20:30"
                                     << "2021-03-04T10:20:30.000" << 0;
    }

    void dateOfBirthRoundTrip()
    {
        QFETCH(QString, stored);
        QFETCH(QString, rewritten);
        QFETCH(int, microsecond);

        const Animal animal = Animal::fromMap(animalRow(stored));
        QCOMPARE(animal.dateOfBirth.date(), QDate(2021, 3, 4));
        QCOMPARE(animal.dateOfBirth.microsecond(), microsecond);
        // toMap writes the date of birth as text, in the form given in the rewritten column.
        QCOMPARE(std::get<QString>(animal.toMap().value(u"dateOfBirth")), rewritten);
        // Reading what was written gives an equal value, so no precision is lost over a round
        // trip.
        QCOMPARE(Animal::fromMap(animal.toMap()).dateOfBirth, animal.dateOfBirth);
    }

    void animalWritesEveryColumnInOrder()
    {
        // id, photo, pedigree and breed are left unset, so they should come out as null values.
        Animal animal;
        animal.name = QStringLiteral("Rex");
        animal.sex = QStringLiteral("m");
        animal.dateOfBirth = LocalDateTime::fromDate(QDate(2020, 1, 2));
        animal.sireId = 0;
        animal.damId = 0;

        QStringList columns;
        const Row map = animal.toMap();
        for (const auto &column : map.columns())
            columns << column.first;
        // Columns come out in this fixed order, whichever fields are set.
        QCOMPARE(columns,
                 QStringList(
                     {"id", "name", "sex", "dateOfBirth", "sireId", "damId", "photoPath", "pedigreePath", "breedId"}));
        QVERIFY(isNull(animal.toMap().value(u"id")));
        QVERIFY(isNull(animal.toMap().value(u"photoPath")));
    }

    void customFieldRead_data()
    {
        QTest::addColumn<Row>("row");
        QTest::addColumn<CustomFieldType>("type");
        QTest::addColumn<QVariant>("options"); // QStringList, or invalid for none
        QTest::addColumn<bool>("include");
        QTest::addColumn<int>("displayOrder");

        QTest::newRow("dropdown with two options")
            << fieldRow(QStringLiteral("dropdown"), QStringLiteral("Black|White"), std::int64_t(1), std::int64_t(2))
            << CustomFieldType::dropdown << QVariant(QStringList{"Black", "White"}) << true << 2;
        // Empty option text is not "no options": splitting it on '|' gives a list with one empty
        // option.
        QTest::newRow("empty options text is one empty option")
            << fieldRow(QStringLiteral("dropdown"), QString(""), std::int64_t(0), std::int64_t(0))
            << CustomFieldType::dropdown << QVariant(QStringList{""}) << false << 0;
        // Two bars in a row give an empty option between them, so "a||b" gives a, empty, b.
        QTest::newRow("two bars in a row give an empty option")
            << fieldRow(QStringLiteral("dropdown"), QStringLiteral("a||b"), std::int64_t(0), std::int64_t(0))
            << CustomFieldType::dropdown << QVariant(QStringList{"a", "", "b"}) << false << 0;
        // Type names are matched case-sensitively. An unknown or null type falls back to text, and
        // null options read as none.
        QTest::newRow("capitalised type reads as text")
            << fieldRow(QStringLiteral("Dropdown"), Value(), std::int64_t(0), std::int64_t(0)) << CustomFieldType::text
            << QVariant() << false << 0;
        QTest::newRow("null type reads as text") << fieldRow(Value(), Value(), std::int64_t(0), std::int64_t(0))
                                                 << CustomFieldType::text << QVariant() << false << 0;
        QTest::newRow("number") << fieldRow(QStringLiteral("number"), Value(), std::int64_t(1), std::int64_t(5))
                                << CustomFieldType::number << QVariant() << true << 5;
        // includeInPedigree reads true only for the integer 1. The integer 2, null and the text
        // "1" all read as false.
        QTest::newRow("include 2 is false")
            << fieldRow(QStringLiteral("date"), Value(), std::int64_t(2), std::int64_t(0)) << CustomFieldType::date
            << QVariant() << false << 0;
        // A null display order reads as 0.
        QTest::newRow("include null is false, displayOrder null is 0")
            << fieldRow(QStringLiteral("text"), Value(), Value(), Value()) << CustomFieldType::text << QVariant()
            << false << 0;
        QTest::newRow("include as text is false")
            << fieldRow(QStringLiteral("text"), Value(), QStringLiteral("1"), std::int64_t(0)) << CustomFieldType::text
            << QVariant() << false << 0;
    }

    void customFieldRead()
    {
        QFETCH(Row, row);
        QFETCH(CustomFieldType, type);
        QFETCH(QVariant, options);
        QFETCH(bool, include);
        QFETCH(int, displayOrder);

        const CustomField field = CustomField::fromMap(row);
        QCOMPARE(field.fieldType, type);
        QCOMPARE(field.dropdownOptions.has_value(), options.isValid());
        if (options.isValid())
            QCOMPARE(*field.dropdownOptions, options.toStringList());
        QCOMPARE(field.includeInPedigree, include);
        QCOMPARE(field.displayOrder, displayOrder);

        // Written back, the field reads the same again.
        const CustomField again = CustomField::fromMap(field.toMap());
        QCOMPARE(again.fieldType, field.fieldType);
        QCOMPARE(again.dropdownOptions, field.dropdownOptions);
        QCOMPARE(again.includeInPedigree, field.includeInPedigree);
    }

    // Checks the stored forms that the readers above accept: options joined by '|', the type in
    // lowercase and true as the integer 1.
    void customFieldStoredForms()
    {
        CustomField field;
        field.breedId = 1;
        field.fieldName = QStringLiteral("Colour");
        field.fieldType = CustomFieldType::dropdown;
        field.dropdownOptions = QStringList{"Black", "White"};
        field.includeInPedigree = true;
        QCOMPARE(std::get<QString>(field.toMap().value(u"dropdownOptions")), QStringLiteral("Black|White"));
        QCOMPARE(std::get<QString>(field.toMap().value(u"fieldType")), QStringLiteral("dropdown"));
        QCOMPARE(std::get<std::int64_t>(field.toMap().value(u"includeInPedigree")), 1);

        // An empty option list is written as empty text, which reads back as one empty option, as
        // the case above shows. Only unset options are written as null.
        field.dropdownOptions = QStringList{};
        QCOMPARE(std::get<QString>(field.toMap().value(u"dropdownOptions")), QString(""));
        field.dropdownOptions.reset();
        QVERIFY(isNull(field.toMap().value(u"dropdownOptions")));
    }

    void fromMapRejectsBadRows_data()
    {
        // Each case holds a callable, so one test covers readers of several model types.
        QTest::addColumn<std::function<void()>>("read");
        QTest::addColumn<QString>("column");

        // Captured by value in each lambda, so every case derives its bad row from the same good
        // row.
        const Row good = animalRow(QStringLiteral("2021-03-04T00:00:00.000"));
        QTest::newRow("animal without name")
            << std::function<void()>([=] { Animal::fromMap(without(good, "name")); }) << "name";
        QTest::newRow("animal with null sex")
            << std::function<void()>([=] { Animal::fromMap(with(good, "sex", Value())); }) << "sex";
        QTest::newRow("animal with text id")
            << std::function<void()>([=] { Animal::fromMap(with(good, "id", QStringLiteral("7"))); }) << "id";
        QTest::newRow("animal with an unparsable date")
            << std::function<void()>([=] { Animal::fromMap(with(good, "dateOfBirth", QStringLiteral("not a date"))); })
            << "dateOfBirth";
        // The text has the shape of a date but names a day that does not exist, so it is refused
        // like unparsable text.
        QTest::newRow("animal with 31 February")
            << std::function<void()>([=] { Animal::fromMap(with(good, "dateOfBirth", QStringLiteral("2021-02-31"))); })
            << "dateOfBirth";
        // A column of the wrong type is refused even when it is optional.
        QTest::newRow("animal with an integer photo path")
            << std::function<void()>([=] { Animal::fromMap(with(good, "photoPath", std::int64_t(1))); }) << "photoPath";
        QTest::newRow("breed without name") << std::function<void()>([] {
            Breed::fromMap(Row{{"id", std::int64_t(1)}});
        }) << "name";
        QTest::newRow("custom field without breedId") << std::function<void()>([] {
            CustomField::fromMap(without(fieldRow(QStringLiteral("text"), Value(), Value(), Value()), "breedId"));
        }) << "breedId";
        QTest::newRow("custom field with text displayOrder") << std::function<void()>([] {
            CustomField::fromMap(fieldRow(QStringLiteral("text"), Value(), Value(), QStringLiteral("1")));
        }) << "displayOrder";
        QTest::newRow("settings with a real email") << std::function<void()>([] {
            // A real number is refused where text is expected, even though email is optional.
            BreederSettings::fromMap(Row{{"breederName", QStringLiteral("A")}, {"email", 1.5}});
        }) << "email";
    }

    void fromMapRejectsBadRows()
    {
        QFETCH(std::function<void()>, read);
        QFETCH(QString, column);
        try {
            read();
            QFAIL("fromMap accepted a bad row");
        } catch (const RecordError &error) {
            // The message must quote the column name, as in "name"; on failure the message itself
            // is printed.
            QVERIFY2(QString::fromUtf8(error.what()).contains(QLatin1Char('"') + column + QLatin1Char('"')),
                     error.what());
        }
    }

    void absentOptionalColumnsReadAsNull()
    {
        // Leaving out an optional column is allowed, unlike the missing required columns above,
        // which throw.
        const Animal animal = Animal::fromMap(without(animalRow(QStringLiteral("2021-03-04")), "photoPath"));
        QVERIFY(!animal.photoPath);
        const BreederSettings settings = BreederSettings::fromMap(Row{{"breederName", QStringLiteral("A")}});
        // Only breederName is present; id, email and website read as unset.
        QVERIFY(!settings.id && !settings.email && !settings.website);
    }
};

QTEST_GUILESS_MAIN(TestRecordModels)
#include "test_record_models.moc"
