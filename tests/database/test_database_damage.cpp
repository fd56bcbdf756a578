/*
 * Checks that a database file with one damaged page is found by a quick check, and that once a
 * statement fails on the damage the connection refuses every later write. init makes a fresh
 * environment, fills Animals with 400 rows, overwrites one of its pages and keeps a copy of the
 * resulting bytes. Each test ends by comparing the file with that copy, which shows nothing was
 * written.
 */
#include "database/database_backup.h"
#include "database/database_error.h"
#include "database/database_helper.h"
#include "support/await_task.h"
#include "support/damaged_database.h"
#include "support/test_environment.h"

#include <QtTest>

using namespace kinlark;
using namespace kinlark::testing;

// A file with one overwritten data page: it opens, but the first statement that meets the damage
// stops every further write to it.
class TestDatabaseDamage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> _env;
    QByteArray _damagedBytes;

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        // The helper's connection is closed before the file is filled and overwritten, so no
        // connection from the helper holds the file while the damage is made.
        DatabaseHelper::instance().close();
        fillAnimals(_env->databasePath(), 400);
        overwriteAnimalsPage(_env->databasePath());
        _damagedBytes = fileBytes(_env->databasePath());
    }
    void cleanup() { _env.reset(); }

    void quickCheckFindsTheDamage()
    {
        const QString result = quickCheck(_env->databasePath());
        QVERIFY2(result != "ok" && !result.isEmpty(), qPrintable(result));
        // The check only reads, so the file must still match the bytes taken in init.
        QCOMPARE(fileBytes(_env->databasePath()), _damagedBytes);
    }

    void firstCorruptionErrorStopsEveryWrite()
    {
        std::shared_ptr<Database> database = _env->database();
        QVERIFY(!database->damage().cause());
        QString reported;
        database->damage().onDamage([&reported](const QString &cause) { reported = cause; });

        // A full scan of Animals reaches the overwritten page, so this query fails. That failure
        // is what sets the damage cause and calls the handler registered just above.
        QVERIFY_THROWS_EXCEPTION(std::exception, database->rawQuery("SELECT * FROM Animals").waitForFinished());
        QVERIFY(database->damage().cause());
        QVERIFY2(reported.contains("malformed"), qPrintable(reported));

        // A write that would touch only sound pages is refused all the same.
        try {
            awaitTask(DatabaseHelper::instance().insertRecord(saanen()));
            QFAIL("the write was carried out");
        } catch (const DatabaseError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains("the database file is damaged"), error.what());
        }
        // Even a transaction whose body touches no table is refused with a DatabaseError once the
        // damage is known.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 database->transaction([](SQLite::Database &) { return 1; }).waitForFinished());
        QCOMPARE(fileBytes(_env->databasePath()), _damagedBytes);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseDamage)
#include "test_database_damage.moc"
