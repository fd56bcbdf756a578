#include "exchange/csv_export.h"
#include "exchange_fixture.h"
#include "services/app_services.h"
#include "services/csv_export_job.h"
#include "services/csv_import.h"
#include "support/photo_files.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// A register with every kind of field (options no animal has, fields printed on pedigrees), names a CSV file and a
// spreadsheet find hard (blanks at either end too), a loop, a parent that is not in the register, a photo, and a breed
// whose only animals are elsewhere.
void fillRegister(TestEnvironment &env, const QString &photo)
{
    const Id collie = addBreed(env, QStringLiteral("Collie"));
    const Id notes = addField(env, collie, QStringLiteral("Notes"), QStringLiteral("text"), 0);
    const Id weight = addField(env, collie, QStringLiteral("Weight"), QStringLiteral("number"), 1, {}, true);
    const Id shown = addField(env, collie, QStringLiteral("Shown"), QStringLiteral("date"), 2);
    // An option no animal has, and a field whose values all read as numbers but which is text.
    const Id coat = addField(env, collie, QStringLiteral("Coat"), QStringLiteral("dropdown"), 3,
                             QStringLiteral("Rough|Smooth|Wire [rare]"), true);
    const Id registration = addField(env, collie, QStringLiteral("Registration [KC]"), QStringLiteral("text"), 4);
    addField(env, collie, QStringLiteral("Grade"), QStringLiteral("dropdown"), 5);
    const Id odd = addBreed(env, QStringLiteral("Ünïcode; \"breed\", 2"));
    const Id colour = addField(env, odd, QStringLiteral("Farbe, \"Ton\"\nzwei"), QStringLiteral("text"), 0);
    const Id lonely = addBreed(env, QStringLiteral("Lonely"));
    addField(env, lonely, QStringLiteral("Unused"), QStringLiteral("text"), 0);

    const Value collieId(collie);
    const Id sire = addAnimal(env, QStringLiteral("Rex \"the 1st\", of Kent"), QStringLiteral("m"),
                              QStringLiteral("2015-01-01T00:00:00.000"), 0, 0, collieId, photo);
    const Id dam = addAnimal(env, QStringLiteral("Semi;colon\r\nand a line break"), QStringLiteral("f"),
                             QStringLiteral("2016-02-29T00:00:00.000"), 0, 9999, collieId);
    const Id pup = addAnimal(env, QStringLiteral("=SUM(A1)"), QStringLiteral("u"),
                             QStringLiteral("2020-12-31T10:20:30.123456"), sire, dam, collieId);
    addValue(env, sire, notes, QStringLiteral("=not a formula"));
    addValue(env, sire, weight, QStringLiteral("-3"));
    addValue(env, sire, shown, QStringLiteral("2019-06-01"));
    addValue(env, sire, coat, QStringLiteral("Rough"));
    addValue(env, sire, registration, QStringLiteral("0042"));
    addValue(env, dam, notes, QStringLiteral("plain, with \"quotes\""));
    addValue(env, dam, weight, QStringLiteral("12.5"));
    addValue(env, dam, coat, QStringLiteral("Smooth"));
    addValue(env, pup, notes, QStringLiteral("'=quoted"));

    const Value oddId(odd);
    const Id boris = addAnimal(env, QStringLiteral("Боря"), QStringLiteral("m"),
                               QStringLiteral("2018-03-03T00:00:00.000"), 0, 0, oddId);
    const Id hanako = addAnimal(env, QStringLiteral("花子"), QStringLiteral("f"),
                                QStringLiteral("2018-04-04T00:00:00.000"), boris, 0, oddId);
    setParents(env, boris, hanako, 0);
    addValue(env, boris, colour, QStringLiteral("Schwarz;\tweiß"));
    addAnimal(env, QStringLiteral("-minus"), QStringLiteral("m"), QStringLiteral("2017-01-01T00:00:00.000"), 0, 0);
    addAnimal(env, QStringLiteral("@home"), QStringLiteral("f"), QStringLiteral("2017-01-02T00:00:00.000"), 0, 0);
    addAnimal(env, QStringLiteral("'apostrophe"), QStringLiteral("f"), QStringLiteral("2017-01-03T00:00:00.000"), 0, 0);
    // Blanks at either end, as the animal form stores a name typed so, and a start a spreadsheet runs too.
    const Id blanks = addAnimal(env, QStringLiteral("  Blank ends "), QStringLiteral("m"),
                                QStringLiteral("2017-01-04T00:00:00.000"), 0, 0, collieId);
    addValue(env, blanks, notes, QStringLiteral(" padded  "));
    addAnimal(env, QStringLiteral("\tTab start"), QStringLiteral("f"), QStringLiteral("2017-01-05T00:00:00.000"), 0, 0);
}

} // namespace

class TestCsvRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void exportThenImportGivesTheSameRegister();
};

void TestCsvRoundTrip::exportThenImportGivesTheSameRegister()
{
    QTemporaryDir files;
    const QString photo = files.filePath(QStringLiteral("rex.png"));
    QVERIFY(twoColourImage(40, 30).save(photo));
    const QString csv = files.filePath(QStringLiteral("animals.csv"));

    std::map<QString, QString> before;
    {
        TestEnvironment env;
        fillRegister(env, photo);
        const RegisterContents contents = readRegister();
        before = describe(contents);
        writeRegisterCsvFile(contents, csv);
    }

    TestEnvironment empty;
    CsvImport import(empty.services().exchangeStore());
    const std::shared_ptr<const ImportSource> source = awaitTask(import.load(csv));
    ImportChoices choices;
    choices.mapping = source->suggestedMapping;
    const ImportPlan plan = CsvImport::plan(source, choices).result();
    QCOMPARE(plan.skippedRecords, 0);
    QVERIFY(!plan.dateOrderNeeded);
    QCOMPARE(plan.encoding, TextEncoding::utf8);
    // The loop is the only thing worth a word.
    QCOMPARE(plan.warnings, 2);
    const ImportOutcome outcome = awaitTask(import.run(plan, photoCopierInto(empty.documentsPath())));
    QCOMPARE(outcome.animals, std::size_t(10));

    const RegisterContents after = readRegister();
    QCOMPARE(describe(after), before);
    // The photo is a copy of its own in the new register's photo folder.
    for (const Animal &animal : after.animals) {
        if (animal.photoPath)
            QVERIFY(animal.photoPath->startsWith(empty.documentsPath()));
    }
}

QTEST_GUILESS_MAIN(TestCsvRoundTrip)
#include "test_csv_round_trip.moc"
