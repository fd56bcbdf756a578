/*
 * Tests DatabaseHelper and the DatabaseFactory beneath it. They cover schema creation on first
 * open, the handling of stored user_version values, the refusal of newer files and of files that
 * are not databases, rollback of a failed creation, and sharing of one connection. They also cover
 * the insert, update, delete, query and search operations. Each test gets a fresh TestEnvironment
 * in init. Tests that reopen the file call close first, point PlatformServices at a documents
 * folder, and then ask db() again.
 */
#include "database/database_error.h"
#include "database/database_helper.h"
#include "database/internal/database_factory.h"
#include "database/internal/sql.h"
#include "database/models/animal.h"
#include "database/models/breed.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "support/await_task.h"
#include "support/test_environment.h"

#include <QtTest>

#include <SQLiteCpp/Database.h>

using namespace kinlark;
using kinlark::testing::TestEnvironment;

namespace {

// Blocks until the coroutine task completes and returns its result, so test bodies read as plain
// sequential code.
template <typename T>
T await(QCoro::Task<T> task)
{
    return kinlark::testing::awaitTask(std::move(task));
}

// std::get throws std::bad_variant_access when the Value holds another alternative, so a column of
// the wrong type fails the test by exception.
std::int64_t integer(const Value &value)
{
    return std::get<std::int64_t>(value);
}
QString text(const Value &value)
{
    return std::get<QString>(value);
}

// Every animal gets the same birth date and sire and dam ids of 0, so rows made here differ only
// by name and sex.
Animal makeAnimal(const QString &name, const QString &sex)
{
    Animal animal;
    animal.name = name;
    animal.sex = sex;
    animal.dateOfBirth = LocalDateTime::fromDate(QDate(2020, 5, 17));
    animal.sireId = 0;
    animal.damId = 0;
    return animal;
}

// Opens `path` with the real schema through a fresh worker engine and closes it again.
void openWithHelper(const QString &folder)
{
    // Closing first matters: while a connection is held, db() returns it without asking the folder
    // again, as connectionIsKeptAcrossUses shows.
    DatabaseHelper::instance().close();
    PlatformServices::instance().setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(folder));
    await(DatabaseHelper::instance().db());
    DatabaseHelper::instance().close();
}

// Reads the version through a separate SQLiteCpp connection, independent of the helper, which is
// closed when it goes out of scope.
int userVersionOf(const QString &path)
{
    SQLite::Database connection(path.toStdString());
    return connection.execAndGet("PRAGMA user_version").getInt();
}

} // namespace

class TestDatabaseHelper : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> _env;

private slots:
    void init() { _env = std::make_unique<TestEnvironment>(); }
    void cleanup() { _env.reset(); }

    void firstOpenCreatesTheSchema()
    {
        // The file must already exist after the environment is built, before any test code has
        // opened it.
        QVERIFY(QFile::exists(_env->databasePath()));
        // Rows in rowid order follow creation order, so tables[0], tables[4] and tables[5] are
        // Animals, CustomFields and CustomFieldValues, matching the list of names.
        const Rows tables = _env->query("SELECT name, sql FROM sqlite_master ORDER BY rowid");
        QStringList names;
        for (const Row &row : tables)
            names << text(row.value(u"name"));
        // The UNIQUE constraints bring their automatic indexes; nothing else exists.
        QCOMPARE(names,
                 QStringList({"Animals", "BreederSettings", "Breeds", "sqlite_autoindex_Breeds_1", "CustomFields",
                              "CustomFieldValues", "sqlite_autoindex_CustomFieldValues_1"}));
        QCOMPARE(text(tables[0].value(u"sql")),
                 QStringLiteral("CREATE TABLE Animals (id INTEGER PRIMARY KEY, name NVARCHAR(300) NOT NULL, "
                                "sex CHAR(1) NOT NULL, dateOfBirth DATE NOT NULL, sireId BIGINT NOT NULL, "
                                "damId BIGINT NOT NULL, photoPath TEXT, pedigreePath TEXT, breedId INTEGER)"));
        QCOMPARE(text(tables[4].value(u"sql")),
                 QStringLiteral("CREATE TABLE CustomFields (id INTEGER PRIMARY KEY, breedId INTEGER NOT NULL, "
                                "fieldName NVARCHAR(200) NOT NULL, fieldType NVARCHAR(50) NOT NULL, "
                                "dropdownOptions TEXT, includeInPedigree INTEGER NOT NULL DEFAULT 0, "
                                "displayOrder INTEGER NOT NULL DEFAULT 0, FOREIGN KEY (breedId) REFERENCES "
                                "Breeds(id) ON DELETE CASCADE)"));
        QCOMPARE(text(tables[5].value(u"sql")),
                 QStringLiteral("CREATE TABLE CustomFieldValues (id INTEGER PRIMARY KEY, animalId INTEGER NOT NULL, "
                                "customFieldId INTEGER NOT NULL, value TEXT, FOREIGN KEY (animalId) REFERENCES "
                                "Animals(id) ON DELETE CASCADE, FOREIGN KEY (customFieldId) REFERENCES "
                                "CustomFields(id) ON DELETE CASCADE, UNIQUE(animalId, customFieldId))"));
        // The created file stores version 1. foreign_keys reads 0 on the environment's connection,
        // so the ON DELETE CASCADE clauses above are not enforced there;
        // deleteTouchesOnlyItsRowAndIdsAreReused relies on this.
        QCOMPARE(integer(_env->query("PRAGMA user_version").front().value(u"user_version")), 1);
        QCOMPARE(integer(_env->query("PRAGMA foreign_keys").front().value(u"foreign_keys")), 0);
    }

    // Both rows store a version below 1 in a file that already has the tables and data.
    void openRulesForStoredVersions_data()
    {
        QTest::addColumn<int>("storedVersion");
        QTest::newRow("tables present at version 0") << 0;
        QTest::newRow("negative version") << -3;
    }

    void openRulesForStoredVersions()
    {
        QFETCH(int, storedVersion);
        // A row is inserted before the version is changed, so the reopened file shows whether
        // existing data survived.
        const Id id = await(DatabaseHelper::instance().insertRecord(makeAnimal("Kept", "f")));
        _env->exec(QStringLiteral("PRAGMA user_version = %1").arg(storedVersion));
        DatabaseHelper::instance().close();

        openWithHelper(_env->documentsPath());

        // After reopening, the version is back to 1 and the row is still there. The open therefore
        // set the version without recreating or emptying Animals.
        QCOMPARE(userVersionOf(_env->databasePath()), 1);
        const Rows rows = _env->query("SELECT name FROM Animals WHERE id = ?", {id});
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(text(rows.front().value(u"name")), QStringLiteral("Kept"));
    }

    // A newer program's file is refused and left exactly as it was.
    void refusedFilesStayUnchanged_data()
    {
        QTest::addColumn<int>("storedVersion");
        QTest::addColumn<QString>("cause");
        // The cause is matched with contains, so this string only needs to be part of the error
        // message.
        QTest::newRow("newer version") << 2 << "newer version of Kinlark (database version 2";
    }

    void refusedFilesStayUnchanged()
    {
        QFETCH(int, storedVersion);
        QFETCH(QString, cause);
        _env->exec(QStringLiteral("PRAGMA user_version = %1").arg(storedVersion));
        // The helper's connection is closed before the bytes are read, so they are the file's
        // state as the refused open will find it.
        DatabaseHelper::instance().close();
        QFile file(_env->databasePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        try {
            openWithHelper(_env->documentsPath());
            QFAIL("the file was opened");
        } catch (const DatabaseError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(cause), error.what());
        }
        DatabaseHelper::instance().close();

        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // A zero-byte file holds nothing to protect: it gets the schema as a new file does, and the
    // connection tells that it was found so. A file with the schema is not "found empty".
    void zeroByteFileGetsTheSchema()
    {
        DatabaseHelper::instance().close();
        // The file is cut to zero bytes while the helper holds no connection to it.
        QVERIFY(QFile(_env->databasePath()).resize(0));
        PlatformServices::instance().setDocumentsFolder(
            std::make_shared<StandardDocumentsFolder>(_env->documentsPath()));
        const std::shared_ptr<Database> database = await(DatabaseHelper::instance().db());
        QVERIFY(database->wasFoundEmpty());
        QCOMPARE(userVersionOf(_env->databasePath()), 1);
        QVERIFY(_env->query("SELECT name FROM sqlite_master WHERE name = 'Animals'").size() == 1);
        const Id id = await(DatabaseHelper::instance().insertRecord(makeAnimal("Bella", "f")));
        QVERIFY(id > 0);
        DatabaseHelper::instance().close();

        // The file now has the schema, so a second open after close does not report it as found
        // empty, and the inserted row is still present.
        QVERIFY(!await(DatabaseHelper::instance().db())->wasFoundEmpty());
        QCOMPARE(_env->query("SELECT COUNT(*) AS n FROM Animals").front().value(u"n"), Value(std::int64_t(1)));
    }

    void failedCreationRollsBack()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("broken.db");
        // The factory is used directly with its own WorkerExecutor, bypassing the helper, so the
        // creation step can be replaced through OpenOptions.
        DatabaseFactory factory(std::make_shared<WorkerExecutor>());
        OpenOptions options;
        // The second statement is malformed SQL, so creation throws after First was already
        // created. The assertion below shows First did not survive either.
        options.onCreate = [](SQLite::Database &connection, int) {
            sql::execute(connection, "CREATE TABLE First (id INTEGER PRIMARY KEY)");
            sql::execute(connection, "CREATE TABLE Broken (");
        };
        QVERIFY_THROWS_EXCEPTION(DatabaseError, factory.openDatabase(path, options).waitForFinished());

        // Nothing is left behind: no half-made file, and no empty one that a later start would refuse.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // The failure is forgotten: the next open runs the creation again.
        options.onCreate = [](SQLite::Database &connection, int) {
            sql::execute(connection, "CREATE TABLE First (id INTEGER PRIMARY KEY)");
        };
        // result() blocks until the open finishes. A non-null connection shows the earlier failure
        // did not stop a second creation on the same path.
        QVERIFY(factory.openDatabase(path, options).result());
        // The version is 1 here even though onCreate never sets it, so the factory writes the
        // version itself.
        QCOMPARE(userVersionOf(path), 1);
    }

    void concurrentOpensShareOneConnection()
    {
        DatabaseHelper::instance().close();
        // All three requests start before any is awaited, so they overlap one opening. All three
        // yield the same connection object.
        auto first = DatabaseHelper::instance().initDb();
        auto second = DatabaseHelper::instance().initDb();
        auto third = DatabaseHelper::instance().db();
        const auto a = await(std::move(first));
        const auto b = await(std::move(second));
        const auto c = await(std::move(third));
        QVERIFY(a);
        QCOMPARE(a.get(), b.get());
        QCOMPARE(a.get(), c.get());
    }

    void connectionIsKeptAcrossUses()
    {
        const auto first = await(DatabaseHelper::instance().db());
        for (int use = 0; use < 3; ++use)
            QCOMPARE(await(DatabaseHelper::instance().db()).get(), first.get());
        // The folder is not asked again once the connection is held.
        PlatformServices::instance().setDocumentsFolder(
            std::make_shared<StandardDocumentsFolder>(QStringLiteral("/proc/none")));
        // The folder now names a path that cannot hold the file, yet the same connection comes
        // back, so the held connection is used without opening anything.
        QCOMPARE(await(DatabaseHelper::instance().db()).get(), first.get());
        // Puts the environment's folder back for whatever opens later in this test.
        PlatformServices::instance().setDocumentsFolder(
            std::make_shared<StandardDocumentsFolder>(_env->documentsPath()));
    }

    void notADatabaseFailsAndIsLeftAlone()
    {
        QTemporaryDir folder;
        // The file uses the helper's own file name, so db() finds this file in the folder.
        const QString path = QDir(folder.path()).filePath(DatabaseHelper::fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The 36-byte line repeated 200 times gives 7,200 bytes, so the file is not empty and
        // cannot take the zero-byte path that would give it the schema.
        const QByteArray content = QByteArray("These are my notes, not a database.\n").repeated(200);
        file.write(content);
        file.close();

        DatabaseHelper::instance().close();
        PlatformServices::instance().setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(folder.path()));
        try {
            await(DatabaseHelper::instance().db());
            QFAIL("opened a file that is not a database");
        } catch (const DatabaseError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains("not a database"), error.what());
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The refused file keeps its exact content.
        QCOMPARE(file.readAll(), content);
    }

    // Long text, characters outside the basic plane, right-to-left script, quotes, SQL text and
    // LIKE wildcards; a row equal to the input shows each was stored as given.
    void insertAndReadBackExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("1,000 characters") << QString(1000, QLatin1Char('x'));
        QTest::newRow("emoji") << QStringLiteral("Bella 🐶🐾");
        QTest::newRow("right to left") << QStringLiteral("ליאו אבן");
        QTest::newRow("quotes") << QStringLiteral("O'Brien \"Junior\"");
        QTest::newRow("sql text") << QStringLiteral("'; DROP TABLE Animals; --");
        QTest::newRow("wildcards") << QStringLiteral("100% _x_");
    }

    void insertAndReadBackExactly()
    {
        QFETCH(QString, name);
        Animal animal = makeAnimal(name, "m");
        animal.id = await(DatabaseHelper::instance().insertRecord(animal));
        const Rows rows = await(DatabaseHelper::instance().queryById(*animal.id));
        QCOMPARE(rows.size(), size_t(1));
        // The whole row is compared with toMap, so every column, unset ones included, must
        // round-trip.
        QCOMPARE(rows.front(), animal.toMap());
        QCOMPARE(await(DatabaseHelper::instance().queryAllRecords("Animals")).size(), size_t(1));
    }

    void duplicateBreedFailsWithSqliteMessage()
    {
        Breed breed;
        breed.name = QStringLiteral("Angus");
        await(DatabaseHelper::instance().insertRecord(breed));
        try {
            await(DatabaseHelper::instance().insertRecord(breed));
            QFAIL("a second breed with the same name was stored");
        } catch (const DatabaseError &error) {
            // The message is SQLite's own text for the broken UNIQUE constraint on Breeds.name,
            // passed through unchanged.
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("UNIQUE constraint failed: Breeds.name"));
        }
        // The failed insert left no second row.
        QCOMPARE(await(DatabaseHelper::instance().queryAllRecords("Breeds")).size(), size_t(1));
    }

    void updateOfMissingOrNullIdChangesNothing()
    {
        Animal animal = makeAnimal("Rex", "m");
        animal.id = await(DatabaseHelper::instance().insertRecord(animal));

        Animal stranger = makeAnimal("Nobody", "f");
        // An animal with no id updates no row and returns 0, as does an id 100 past the only
        // stored one.
        QCOMPARE(await(DatabaseHelper::instance().updateRecord(stranger)), 0);
        stranger.id = *animal.id + 100;
        QCOMPARE(await(DatabaseHelper::instance().updateRecord(stranger)), 0);

        animal.name = QStringLiteral("Rex II");
        animal.photoPath = QStringLiteral("/photos/rex.jpg");
        QCOMPARE(await(DatabaseHelper::instance().updateRecord(animal)), 1);
        // The stored row now equals the changed record, photo path included.
        QCOMPARE(await(DatabaseHelper::instance().queryById(*animal.id)).front(), animal.toMap());
        QCOMPARE(await(DatabaseHelper::instance().queryAllRecords("Animals")).size(), size_t(1));
    }

    void deleteTouchesOnlyItsRowAndIdsAreReused()
    {
        // These rows are written through the environment with explicit ids. The value row names
        // animal 1, which does not exist, and is accepted because foreign keys are off.
        _env->exec("INSERT INTO Breeds (id, name) VALUES (1, 'Angus'), (2, 'Zebu')");
        _env->exec("INSERT INTO CustomFields (id, breedId, fieldName, fieldType) VALUES (10, 2, 'Colour', 'text')");
        _env->exec("INSERT INTO CustomFieldValues (animalId, customFieldId, value) VALUES (1, 10, 'red')");

        // Deleting breed 2 and then field 10 each removes one row. A second delete of field 10
        // returns 0.
        QCOMPARE(await(DatabaseHelper::instance().deleteRecord("Breeds", 2)), 1);
        QCOMPARE(await(DatabaseHelper::instance().deleteRecord("CustomFields", 10)), 1);
        QCOMPARE(await(DatabaseHelper::instance().deleteRecord("CustomFields", 10)), 0);
        // With foreign keys off no cascade runs, so the value row that referred to field 10 is
        // still there.
        QCOMPARE(_env->query("SELECT * FROM CustomFieldValues").size(), size_t(1));

        // Without AUTOINCREMENT the highest id is given out again.
        Breed breed;
        breed.name = QStringLiteral("Hereford");
        // After id 2 is deleted the highest id is 1, so the new breed gets max + 1 = 2.
        QCOMPARE(await(DatabaseHelper::instance().insertRecord(breed)), Id(2));
    }

    void queryByIdOfMissingAnimalIsEmpty() { QVERIFY(await(DatabaseHelper::instance().queryById(42)).empty()); }

    void searchAnimals_data()
    {
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QStringList>("names");

        // Eleven females are inserted. An empty fragment returns the first ten by name, so Kira,
        // last in order, is left out.
        QTest::newRow("empty fragment: first 10 females by name")
            << ""
            << "f" << QStringList{"Abbey", "Bella", "Cleo", "Daisy", "Ella", "Fay", "Gina", "Hope", "Iris", "Juno"};
        // Upper-case BEL matches Bella, so the match ignores the case of these letters.
        QTest::newRow("capitals find small letters") << "BEL"
                                                     << "f" << QStringList{"Bella"};
        // Both male names contain e, and no female name is returned for sex m.
        QTest::newRow("only the asked sex") << "e"
                                            << "m" << QStringList{"Ben", "Rex"};
        QTest::newRow("underscore is any one character") << "r_x"
                                                         << "m" << QStringList{"Rex"};
        // e%a needs an e with an a somewhere after it: Bella and Ella qualify, while Hope and
        // Abbey have no a after their e.
        QTest::newRow("percent is any run") << "e%a"
                                            << "f" << QStringList{"Bella", "Ella"};
        // Z is 0x5A and a is 0x61, so Zed sorts before abe.
        QTest::newRow("byte order puts capitals first") << ""
                                                        << "u" << QStringList{"Zed", "abe"};
        QTest::newRow("no match") << "xyz"
                                  << "f" << QStringList{};
    }

    void searchAnimals()
    {
        QFETCH(QString, fragment);
        QFETCH(QString, sex);
        QFETCH(QStringList, names);

        // Names are inserted in reverse of the expected order, so the order of the results comes
        // from sorting, not from insertion.
        const QStringList females{"Kira", "Juno",  "Iris", "Hope",  "Gina", "Fay",
                                  "Ella", "Daisy", "Cleo", "Bella", "Abbey"};
        for (const QString &name : females)
            await(DatabaseHelper::instance().insertRecord(makeAnimal(name, "f")));
        for (const QString name : {"Rex", "Ben"})
            await(DatabaseHelper::instance().insertRecord(makeAnimal(name, "m")));
        for (const QString name : {"abe", "Zed"})
            await(DatabaseHelper::instance().insertRecord(makeAnimal(name, "u")));

        QStringList found;
        for (const Row &row : await(DatabaseHelper::instance().searchAnimals(fragment, sex)))
            found << text(row.value(u"name"));
        QCOMPARE(found, names);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseHelper)
#include "test_database_helper.moc"
