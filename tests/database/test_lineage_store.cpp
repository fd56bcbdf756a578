/*
 * Tests that LineageStore turns Animals rows into LineageRecord values, even when the table lacks
 * NOT NULL constraints and holds unusual values. init replaces the schema's Animals table with one
 * that has the same columns but no constraints. The tests can then store nulls, text in number
 * columns and unknown sex codes. readAll returns every row in id order. read returns only the ids
 * asked for that exist, in the order asked.
 */
#include "database/lineage_store.h"
#include "support/await_task.h"
#include "support/test_environment.h"

#include <QTest>

// Registering Value with the meta-type system lets it be a QTest data column, as addColumn<Value>
// and QFETCH below need.
Q_DECLARE_METATYPE(kinlark::Value)

using namespace kinlark;
using namespace kinlark::testing;

class TestLineageStore : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        // As another program might have made it: without the NOT NULL constraints.
        _env->exec(QStringLiteral("DROP TABLE Animals"));
        // Same columns as the schema's Animals table, none of them NOT NULL, so the inserts below
        // can store null and mistyped values.
        _env->exec(QStringLiteral("CREATE TABLE Animals (id INTEGER PRIMARY KEY, name NVARCHAR(300), sex CHAR(1), "
                                  "dateOfBirth DATE, sireId BIGINT, damId BIGINT, photoPath TEXT, pedigreePath TEXT, "
                                  "breedId INTEGER)"));
    }
    void cleanup() { _env.reset(); }

    void readsEveryRowAsItCan_data();
    void readsEveryRowAsItCan();
    void readsOnlyTheAnimalsAsked();
    void readsThePhotoPath();

private:
    std::unique_ptr<TestEnvironment> _env;
};

void TestLineageStore::readsEveryRowAsItCan_data()
{
    QTest::addColumn<Value>("sex");
    QTest::addColumn<Value>("dateOfBirth");
    QTest::addColumn<Value>("sireId");
    QTest::addColumn<Value>("name");
    QTest::addColumn<QString>("expected"); // sex, date, sire, name

    // The stored date carries a time and milliseconds, and only its date part is expected back.
    QTest::newRow("as written by Kinlark")
        << Value(QStringLiteral("m")) << Value(QStringLiteral("2021-04-09T10:11:12.000")) << Value(std::int64_t(5))
        << Value(QStringLiteral("Rex")) << "Male 2021-04-09 5 Rex";
    // Upper-case F still reads as Female, and a plain date with no time is read.
    QTest::newRow("upper-case sex, date only")
        << Value(QStringLiteral("F")) << Value(QStringLiteral("2021-04-09")) << Value(std::int64_t(0))
        << Value(QStringLiteral("Bella")) << "Female 2021-04-09 0 Bella";
    QTest::newRow("unknown sex code") << Value(QStringLiteral("x")) << Value(QStringLiteral("2021-04-09"))
                                      << Value(std::int64_t(0)) << Value(QStringLiteral("Odd"))
                                      << "Unknown 2021-04-09 0 Odd";
    // An unreadable date and a null date both give no date, shown as "none" in the expected text.
    QTest::newRow("unreadable date") << Value(QStringLiteral("m")) << Value(QStringLiteral("garbage"))
                                     << Value(std::int64_t(0)) << Value(QStringLiteral("A")) << "Male none 0 A";
    QTest::newRow("null date") << Value(QStringLiteral("m")) << Value() << Value(std::int64_t(0))
                               << Value(QStringLiteral("A")) << "Male none 0 A";
    // A sire stored as text reads as 0.
    QTest::newRow("sire as text") << Value(QStringLiteral("m")) << Value(QStringLiteral("2021-04-09"))
                                  << Value(QStringLiteral("five")) << Value(QStringLiteral("A"))
                                  << "Male 2021-04-09 0 A";
    // A null sex reads as Unknown, a null sire as 0 and a null name as empty text, so the expected
    // string ends with a space.
    QTest::newRow("null sire and name") << Value() << Value(QStringLiteral("2021-04-09")) << Value() << Value()
                                        << "Unknown 2021-04-09 0 ";
}

void TestLineageStore::readsEveryRowAsItCan()
{
    QFETCH(Value, sex);
    QFETCH(Value, dateOfBirth);
    QFETCH(Value, sireId);
    QFETCH(Value, name);
    QFETCH(QString, expected);
    // Row 9 is inserted before row 4, so the id order checked below differs from insertion order.
    _env->exec(QStringLiteral("INSERT INTO Animals (id, name, sex, dateOfBirth, sireId, damId) VALUES (9, 'Z', 'f', "
                              "'2020-01-01', 0, 0)"));
    _env->exec(
        QStringLiteral("INSERT INTO Animals (id, name, sex, dateOfBirth, sireId, damId) VALUES (4, ?, ?, ?, ?, 7)"),
        {name, sex, dateOfBirth, sireId});

    const std::vector<LineageRecord> records = awaitTask(LineageStore().readAll());
    QCOMPARE(records.size(), std::size_t(2));
    QCOMPARE(records[0].id, Id(4)); // id order
    QCOMPARE(records[1].id, Id(9));
    const LineageRecord &record = records[0];
    // Builds the same four-part text as the expected column from the record read back.
    const QString sexWord = record.sex == Sex::Male ? QStringLiteral("Male")
        : record.sex == Sex::Female                 ? QStringLiteral("Female")
                                                    : QStringLiteral("Unknown");
    const QString date = record.dateOfBirth ? record.dateOfBirth->toString(Qt::ISODate) : QStringLiteral("none");
    // The first arg fills %1 and %2 with the sex word and date; the next two calls fill %3 with
    // the sire id and %4 with the name.
    QCOMPARE(QStringLiteral("%1 %2 %3 %4").arg(sexWord, date).arg(record.sireId).arg(record.name), expected);
    // Every row inserts dam 7, so each case also checks that the dam id is read.
    QCOMPARE(record.damId, Id(7));
}

void TestLineageStore::readsOnlyTheAnimalsAsked()
{
    for (int id = 1; id <= 5; ++id)
        _env->exec(
            QStringLiteral("INSERT INTO Animals (id, name, sex, dateOfBirth, sireId, damId) VALUES (?, 'A', 'm', "
                           "'2020-01-01', 0, 0)"),
            {std::int64_t(id)});
    // Id 77 does not exist and is skipped. The two found come back in the order asked, 4 then 2,
    // not in id order.
    const std::vector<LineageRecord> records = awaitTask(LineageStore().read({4, 2, 77}));
    QCOMPARE(records.size(), std::size_t(2));
    QCOMPARE(records[0].id, Id(4));
    QCOMPARE(records[1].id, Id(2));
}

// The photo's path, for the pedigree view's thumbnails: as stored, or null.
void TestLineageStore::readsThePhotoPath()
{
    // One path with a non-ASCII letter and a space, and one NULL photo path.
    _env->exec(QStringLiteral("INSERT INTO Animals (id, name, sex, dateOfBirth, sireId, damId, photoPath) VALUES "
                              "(1, 'A', 'm', '2020-01-01', 0, 0, ?), (2, 'B', 'f', '2020-01-01', 0, 0, NULL)"),
               {QStringLiteral("/photos/\u00c4rger 1.jpg")});
    const std::vector<LineageRecord> records = awaitTask(LineageStore().readAll());
    QCOMPARE(records.size(), std::size_t(2));
    QCOMPARE(records[0].photoPath, QStringLiteral("/photos/\u00c4rger 1.jpg"));
    // A NULL column gives a null QString, which is told apart from an empty one by isNull.
    QVERIFY(records[1].photoPath.isNull());
}

QTEST_GUILESS_MAIN(TestLineageStore)
#include "test_lineage_store.moc"
