/*
 * Tests BreedStore's write and read jobs against a fresh TestEnvironment database per test, seeded
 * by fillRegister with two breeds and their custom fields, animals and field values. runJob starts
 * a job by name on a new store and waits for it with awaitTask. One test logs the SQL each job
 * sends and expects its statements between a single BEGIN IMMEDIATE and COMMIT. Another makes each
 * row-changing statement fail through an injected trigger and expects the database file unchanged
 * byte for byte, with the connection still usable. Two more check what deleting a breed leaves
 * behind, and the order in which fields and breeds are listed.
 */
#include "database/breed_store.h"
#include "support/await_task.h"
#include "support/injected_failure.h"
#include "support/statement_log.h"
#include "support/test_environment.h"

#include <QTest>

#include <functional>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Breed "Angus" with two fields and three animals holding values; breed "Hereford" with one field
// and one animal. The first animal also holds a value of a Hereford field (from an earlier breed).
struct Register
{
    // Row ids set by fillRegister; they stay zero until then.
    Id angus = 0, hereford = 0, colour = 0, horns = 0, weight = 0;
    // Ada, Bea and Cleo in insertion order; Ada also holds the Hereford weight value.
    QList<Id> angusAnimals;
    Id dot = 0;
};

Register fillRegister(TestEnvironment &env)
{
    Register r;
    const QString breed = QStringLiteral("INSERT INTO Breeds (name) VALUES (?)");
    const QString field = QStringLiteral(
        "INSERT INTO CustomFields (breedId, fieldName, fieldType, displayOrder) VALUES (?, ?, 'text', ?)");
    const QString animal = QStringLiteral("INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId, breedId) "
                                          "VALUES (?, 'f', '2020-01-01T00:00:00.000', 0, 0, ?)");
    const QString value =
        QStringLiteral("INSERT INTO CustomFieldValues (animalId, customFieldId, value) VALUES (?, ?, ?)");
    r.angus = env.insert(breed, {QStringLiteral("Angus")});
    r.hereford = env.insert(breed, {QStringLiteral("Hereford")});
    // Horns is inserted before Colour but gets the higher displayOrder, so listing by display
    // order (Colour, Horns) differs from listing by id.
    r.horns = env.insert(field, {r.angus, QStringLiteral("Horns"), std::int64_t(1)});
    r.colour = env.insert(field, {r.angus, QStringLiteral("Colour"), std::int64_t(0)});
    r.weight = env.insert(field, {r.hereford, QStringLiteral("Weight"), std::int64_t(0)});
    // Each Angus animal gets a colour value and a horns value: six values on Angus fields.
    for (const char *name : {"Ada", "Bea", "Cleo"}) {
        const Id id = env.insert(animal, {QString::fromLatin1(name), r.angus});
        r.angusAnimals.append(id);
        env.insert(value, {id, r.colour, QStringLiteral("black")});
        env.insert(value, {id, r.horns, QStringLiteral("none")});
    }
    // A value of a Hereford field on an Angus animal. Deleting Angus must therefore remove values
    // by animal, not only by the Angus fields.
    env.insert(value, {r.angusAnimals[0], r.weight, QStringLiteral("500")});
    r.dot = env.insert(animal, {QStringLiteral("Dot"), r.hereford});
    env.insert(value, {r.dot, r.weight, QStringLiteral("650")});
    return r;
}

// A dropdown field with options and the pedigree flag set, so saving it writes every column. An
// empty id makes it a new field.
CustomField field(OptionalId id, Id breedId, const QString &name)
{
    CustomField result;
    result.id = id;
    result.breedId = breedId;
    result.fieldName = name;
    result.fieldType = CustomFieldType::dropdown;
    result.dropdownOptions = QStringList{QStringLiteral("Red"), QStringLiteral("Blue")};
    result.includeInPedigree = true;
    result.displayOrder = 2;
    return result;
}

// A breed with a fixed description. An empty id makes saveBreed insert; a stored id makes it
// update.
Breed breed(OptionalId id, const QString &name)
{
    Breed result;
    result.id = id;
    result.name = name;
    result.description = QStringLiteral("Black cattle");
    return result;
}

// The write jobs of the store by name, run against the register above.
void runJob(const QString &job, const Register &r)
{
    // A new store for each job, so nothing carries over from one job to the next. Errors from the
    // awaited tasks reach the caller, where failedStatementChangesNothing catches them.
    BreedStore store;
    if (job == QLatin1String("delete breed"))
        awaitTask(store.deleteBreed(r.angus));
    else if (job == QLatin1String("delete breed without animals"))
        awaitTask(store.deleteBreed(awaitTask(store.saveBreed(breed({}, QStringLiteral("Lonely"))))));
    else if (job == QLatin1String("save new breed"))
        awaitTask(store.saveBreed(breed({}, QStringLiteral("Dexter"))));
    else if (job == QLatin1String("save stored breed"))
        awaitTask(store.saveBreed(breed(r.angus, QStringLiteral("Aberdeen Angus"))));
    else if (job == QLatin1String("save new field"))
        awaitTask(store.saveField(field({}, r.angus, QStringLiteral("Size"))));
    else if (job == QLatin1String("save stored field"))
        awaitTask(store.saveField(field(r.colour, r.angus, QStringLiteral("Coat"))));
    else if (job == QLatin1String("delete field"))
        awaitTask(store.deleteField(r.colour));
    else
        QFAIL("unknown job");
}

} // namespace

class TestBreedStore : public QObject
{
    Q_OBJECT

private slots:
    void init() { _env = std::make_unique<TestEnvironment>(); }
    void cleanup() { _env.reset(); }

    void jobRunsItsStatementsInOneTransaction_data();
    void jobRunsItsStatementsInOneTransaction();
    void failedStatementChangesNothing_data();
    void failedStatementChangesNothing();
    void deletedBreedLeavesItsAnimalsWithoutBreedOrValues();
    void fieldsComeInDisplayOrderAndBreedsByName();

private:
    // Reads the first column of the first row as a 64-bit integer. It is meant for COUNT(*)
    // queries, which always return exactly one row.
    qint64 count(const QString &statement, const Values &arguments = {})
    {
        return std::get<std::int64_t>(_env->query(statement, arguments)[0].columns()[0].second);
    }

    // Made fresh in init and destroyed in cleanup, so each test starts from a new database.
    std::unique_ptr<TestEnvironment> _env;
};

void TestBreedStore::jobRunsItsStatementsInOneTransaction_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QStringList>("statements");
    // BEGIN IMMEDIATE takes SQLite's write lock when the transaction starts rather than at its
    // first write.
    const QString begin = QStringLiteral("BEGIN IMMEDIATE");
    const QString commit = QStringLiteral("COMMIT");

    // Deleting Angus reads its animals and deletes their values by animal id (three placeholders
    // for three animals). It then clears the animals' breed and deletes the breed's fields and the
    // breed itself, all in one transaction.
    QTest::newRow("delete breed") << "delete breed"
                                  << QStringList{begin,
                                                 "SELECT * FROM \"Animals\" WHERE breedId = ?",
                                                 "DELETE FROM \"CustomFieldValues\" WHERE animalId IN (?,?,?)",
                                                 "UPDATE \"Animals\" SET \"breedId\" = ? WHERE breedId = ?",
                                                 "DELETE FROM \"CustomFields\" WHERE breedId = ?",
                                                 "DELETE FROM \"Breeds\" WHERE id = ?",
                                                 commit};
    const QString insertBreed =
        QStringLiteral("INSERT INTO \"Breeds\" (\"id\",\"name\",\"description\") VALUES (?,?,?)");
    // With no animals the values delete is left out, so no empty IN list is sent.
    QTest::newRow("delete breed without animals")
        << "delete breed without animals"
        << QStringList{begin,
                       insertBreed,
                       commit,
                       begin,
                       "SELECT * FROM \"Animals\" WHERE breedId = ?",
                       "UPDATE \"Animals\" SET \"breedId\" = ? WHERE breedId = ?",
                       "DELETE FROM \"CustomFields\" WHERE breedId = ?",
                       "DELETE FROM \"Breeds\" WHERE id = ?",
                       commit};
    QTest::newRow("save new breed") << "save new breed" << QStringList{begin, insertBreed, commit};
    // The update rewrites every column, id included, and selects the row by its stored id.
    QTest::newRow("save stored breed")
        << "save stored breed"
        << QStringList{begin, "UPDATE \"Breeds\" SET \"id\" = ?, \"name\" = ?, \"description\" = ? WHERE id = ?",
                       commit};
    QTest::newRow("save new field")
        << "save new field"
        << QStringList{
               begin,
               "INSERT INTO \"CustomFields\" (\"id\",\"breedId\",\"fieldName\",\"fieldType\",\"dropdownOptions\","
               "\"includeInPedigree\",\"displayOrder\") VALUES (?,?,?,?,?,?,?)",
               commit};
    QTest::newRow("save stored field")
        << "save stored field"
        << QStringList{begin,
                       "UPDATE \"CustomFields\" SET \"id\" = ?, \"breedId\" = ?, \"fieldName\" = ?, \"fieldType\" = ?, "
                       "\"dropdownOptions\" = ?, \"includeInPedigree\" = ?, \"displayOrder\" = ? WHERE id = ?",
                       commit};
    // Deleting a field removes its values first and its definition second.
    QTest::newRow("delete field") << "delete field"
                                  << QStringList{begin, "DELETE FROM \"CustomFieldValues\" WHERE customFieldId = ?",
                                                 "DELETE FROM \"CustomFields\" WHERE id = ?", commit};
}

void TestBreedStore::jobRunsItsStatementsInOneTransaction()
{
    QFETCH(QString, job);
    QFETCH(QStringList, statements);
    const Register r = fillRegister(*_env);
    // Logging starts after seeding, so only the job's own statements are recorded.
    StatementLog log(_env->database());
    runJob(job, r);
    QCOMPARE(log.statements(), statements);
}

void TestBreedStore::failedStatementChangesNothing_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("event");

    // Every statement of every job that changes a row, made to fail in turn.
    QTest::newRow("delete breed: values") << "delete breed"
                                          << "BEFORE DELETE ON CustomFieldValues";
    QTest::newRow("delete breed: animals") << "delete breed"
                                           << "BEFORE UPDATE ON Animals";
    QTest::newRow("delete breed: fields") << "delete breed"
                                          << "BEFORE DELETE ON CustomFields";
    QTest::newRow("delete breed: breed") << "delete breed"
                                         << "BEFORE DELETE ON Breeds";
    // An AFTER trigger fails once the job's last statement has run, just before the commit, so
    // every earlier change of the job must be undone too.
    QTest::newRow("delete breed: last step") << "delete breed"
                                             << "AFTER DELETE ON Breeds";
    QTest::newRow("save new breed") << "save new breed"
                                    << "BEFORE INSERT ON Breeds";
    QTest::newRow("save stored breed") << "save stored breed"
                                       << "BEFORE UPDATE ON Breeds";
    QTest::newRow("save new field") << "save new field"
                                    << "BEFORE INSERT ON CustomFields";
    QTest::newRow("save stored field") << "save stored field"
                                       << "BEFORE UPDATE ON CustomFields";
    QTest::newRow("delete field: values") << "delete field"
                                          << "BEFORE DELETE ON CustomFieldValues";
    QTest::newRow("delete field: definition") << "delete field"
                                              << "BEFORE DELETE ON CustomFields";
}

void TestBreedStore::failedStatementChangesNothing()
{
    QFETCH(QString, job);
    QFETCH(QString, event);
    const Register r = fillRegister(*_env);
    // Installs a trigger named injected_failure on the event; it makes that statement fail with
    // the message "injected".
    injectFailure(*_env, event);
    // The bytes are taken after the trigger exists, so the comparison covers only what the job
    // does.
    const QByteArray before = databaseFileBytes(*_env);
    QVERIFY(!before.isEmpty());

    QString error;
    try {
        runJob(job, r);
    } catch (const std::exception &caught) {
        error = QString::fromUtf8(caught.what());
    }
    QCOMPARE(error, QStringLiteral("injected"));
    // A byte-for-byte equal file shows that none of the job's earlier statements was kept.
    QCOMPARE(databaseFileBytes(*_env), before);
    // The connection is usable again: no transaction was left open.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Breeds")), 2);
    // With the trigger gone, the same job runs again on the same data and must now succeed.
    _env->exec(QStringLiteral("DROP TRIGGER injected_failure"));
    runJob(job, r);
}

void TestBreedStore::deletedBreedLeavesItsAnimalsWithoutBreedOrValues()
{
    const Register r = fillRegister(*_env);
    runJob(QStringLiteral("delete breed"), r);
    // Ada, Bea and Cleo keep their rows with a null breed; Dot keeps Hereford, so there are four
    // animals in all.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Animals WHERE breedId IS NULL")), 3);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Animals")), 4);
    // All six Angus values and Ada's Hereford weight value are gone; only Dot's weight value
    // remains.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CustomFieldValues WHERE animalId != ?"), {r.dot}), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CustomFieldValues WHERE animalId = ?"), {r.dot}), 1);
    // Only the Hereford weight field is left.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CustomFields")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Breeds WHERE id = ?"), {r.hereford}), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Breeds")), 1);
}

void TestBreedStore::fieldsComeInDisplayOrderAndBreedsByName()
{
    const Register r = fillRegister(*_env);
    // A lowercase name. The expected order Angus, Hereford, angus shows case-sensitive sorting,
    // where 'A' (65) and 'H' (72) come before 'a' (97).
    _env->exec(QStringLiteral("INSERT INTO Breeds (name) VALUES ('angus')"));
    BreedStore store;
    QStringList names;
    for (const CustomField &field : awaitTask(store.fields(r.angus)))
        names.append(field.fieldName);
    // Colour (displayOrder 0) comes before Horns (1), although Horns has the lower id.
    QCOMPARE(names, (QStringList{"Colour", "Horns"}));
    names.clear();
    for (const Breed &breed : awaitTask(store.breeds()))
        names.append(breed.name);
    QCOMPARE(names, (QStringList{"Angus", "Hereford", "angus"}));
}

QTEST_MAIN(TestBreedStore)
#include "test_breed_store.moc"
