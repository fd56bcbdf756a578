/*
 * Tests RegisterStore reading the Animals table, which init recreates without NOT NULL constraints
 * so that rows the models cannot read can be stored. loadAnimals keeps the readable rows in table
 * order and counts the others. It also lists each distinct reason once, in the order first met. A
 * query that fails throws. animal(id) gives no value for an id with no row and throws for a row it
 * cannot read. Each test builds its own RegisterStore and waits on the returned task.
 */
#include "database/register_store.h"
#include "support/await_task.h"
#include "support/test_environment.h"

#include <QTest>

using namespace kinlark;
using namespace kinlark::testing;

class TestRegisterStore : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        // As another program might have made it: without the NOT NULL constraints.
        _env->exec(QStringLiteral("DROP TABLE Animals"));
        _env->exec(QStringLiteral("CREATE TABLE Animals (id INTEGER PRIMARY KEY, name NVARCHAR(300), sex CHAR(1), "
                                  "dateOfBirth DATE, sireId BIGINT, damId BIGINT, photoPath TEXT, pedigreePath TEXT, "
                                  "breedId INTEGER)"));
    }
    void cleanup() { _env.reset(); }

    void unreadableRowsAreLeftOutAndCounted_data();
    void unreadableRowsAreLeftOutAndCounted();
    void failedQueryThrows();
    void oneAnimalById();

private:
    // Sex and parents are fixed. Name and date are Values, so a NULL name or a date that is not a
    // date can be stored.
    void addAnimal(const Value &name, const Value &dateOfBirth)
    {
        _env->exec(
            QStringLiteral("INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId) VALUES (?, 'f', ?, 0, 0)"),
            {name, dateOfBirth});
    }

    std::unique_ptr<TestEnvironment> _env;
};

void TestRegisterStore::unreadableRowsAreLeftOutAndCounted_data()
{
    QTest::addColumn<QStringList>("badDates"); // "null" stands for a NULL name with a good date
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<QStringList>("reasons");

    // Reasons quote the column name and, for a bad value, the value as well.
    const QString garbage = QStringLiteral("column \"dateOfBirth\" holds \"garbage\", which is not a date");
    const QString nullName = QStringLiteral("column \"name\" must hold text, but holds null");
    QTest::newRow("all readable") << QStringList{} << 0 << QStringList{};
    QTest::newRow("garbage date") << QStringList{"garbage"} << 1 << QStringList{garbage};
    QTest::newRow("null name") << QStringList{"null"} << 1 << QStringList{nullName};
    // Three bad rows share two reasons, so the count is 3 while the reasons list holds garbage
    // first and the null name once.
    QTest::newRow("same reason once") << QStringList{"garbage", "null", "garbage"} << 3
                                      << QStringList{garbage, nullName};
}

void TestRegisterStore::unreadableRowsAreLeftOutAndCounted()
{
    QFETCH(QStringList, badDates);
    QFETCH(int, unreadable);
    QFETCH(QStringList, reasons);
    const QString good = QStringLiteral("2021-04-09T00:00:00.000");
    addAnimal(QStringLiteral("Bella"), good);
    // Each bad row is followed by a good Rex, so the expected names are Bella, then one Rex per
    // bad row.
    for (const QString &bad : badDates) {
        if (bad == QLatin1String("null"))
            addAnimal(Value(), good);
        else
            addAnimal(QStringLiteral("Broken"), bad);
        addAnimal(QStringLiteral("Rex"), good);
    }

    // Readable rows between unreadable ones must still be returned.
    const RegisterLoad load = awaitTask(RegisterStore().loadAnimals());
    QStringList names;
    for (const Animal &animal : load.animals)
        names.append(animal.name);
    QCOMPARE(names, QStringList{"Bella"} + QStringList(badDates.size(), QStringLiteral("Rex")));
    QCOMPARE(load.unreadableCount, unreadable);
    QCOMPARE(load.unreadableReasons, reasons);
}

void TestRegisterStore::failedQueryThrows()
{
    _env->exec(QStringLiteral("DROP TABLE Animals"));
    // With the table gone, the load throws rather than returning an empty result.
    QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(RegisterStore().loadAnimals()));
}

// One animal as stored now: none for an id of no row, and a row that is no animal is a DatabaseError.
void TestRegisterStore::oneAnimalById()
{
    // The table is fresh, so these rows get ids 1 and 2; id 3 has no row.
    addAnimal(QStringLiteral("Bella"), QStringLiteral("2021-04-09T00:00:00.000"));
    addAnimal(QStringLiteral("Broken"), QStringLiteral("garbage"));
    const std::optional<Animal> bella = awaitTask(RegisterStore().animal(1));
    QVERIFY(bella);
    QCOMPARE(bella->name, QStringLiteral("Bella"));
    QCOMPARE(bella->id, OptionalId(1));
    QVERIFY(!awaitTask(RegisterStore().animal(3)));
    // Row 2 holds the garbage date, so reading it throws rather than coming back empty.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, awaitTask(RegisterStore().animal(2)));
}

QTEST_MAIN(TestRegisterStore)
#include "test_register_store.moc"
