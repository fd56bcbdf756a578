/*
 * Tests DatabaseBackup, which writes a dated snapshot of the database into a folder of its own and
 * rotates old snapshots. snapshotsToKeep is checked on lists of dates alone. run(date) is checked
 * on real files: it returns the new snapshot's path, or nullopt when none was written, and throws
 * BackupError or SnapshotCleanupError on failure. Each test gets a fresh TestEnvironment with the
 * DatabaseHelper connection closed. Every run passes the fixed date today, so results do not
 * depend on the clock.
 */
#include "database/database_backup.h"
#include "database/database_helper.h"
#include "support/damaged_database.h"
#include "support/file_contents.h"
#include "support/file_size_limit.h"
#include "support/test_environment.h"
#include "support/undeletable_file.h"

#include <QtTest>

#include <SQLiteCpp/Database.h>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// A Thursday. The expected rotations below follow the ISO weeks, which run Monday to Sunday,
// around it.
const QDate today(2026, 12, 17);

// Dates are written and read as yyyy-MM-dd, the form used in snapshot file names.
QList<QDate> datesOf(const QStringList &texts)
{
    QList<QDate> dates;
    for (const QString &text : texts)
        dates.append(QDate::fromString(text, "yyyy-MM-dd"));
    return dates;
}

QStringList textsOf(const QList<QDate> &dates)
{
    QStringList texts;
    for (const QDate date : dates)
        texts.append(date.toString("yyyy-MM-dd"));
    return texts;
}

} // namespace

class TestDatabaseBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> _env;

    // The folder DatabaseBackup derives for the environment's database.
    QString backups() const { return DatabaseBackup::backupFolderFor(_env->databasePath()); }
    // The path pedigree-<date>.db inside that folder, for a yyyy-MM-dd date.
    QString snapshot(const QString &date) const { return QDir(backups()).filePath("pedigree-" + date + ".db"); }

    // A snapshot file of `date` holding a copy of the database, older than the database itself
    // unless `modified` says otherwise.
    void plantSnapshot(const QString &date, const QDateTime &modified = QDateTime::currentDateTime().addDays(-1))
    {
        // Creates the backup folder on first use. QFile::copy fails if the target already exists,
        // so each date can be planted only once.
        QVERIFY(QDir().mkpath(backups()));
        QVERIFY(QFile::copy(_env->databasePath(), snapshot(date)));
        // Set a day back by default, so the database counts as changed since the snapshot.
        setModified(snapshot(date), modified);
    }

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        // Closes the helper's shared connection, so the tests work on the database file with none
        // of the helper's connections open.
        DatabaseHelper::instance().close();
    }
    void cleanup() { _env.reset(); }

    void rotationKeepsSevenDailyAndFourWeekly_data()
    {
        QTest::addColumn<QStringList>("snapshots");
        QTest::addColumn<QStringList>("kept");
        // With only two snapshots nothing is dropped.
        QTest::newRow("fewer than seven")
            << QStringList{"2026-12-16", "2026-12-10"} << QStringList{"2026-12-16", "2026-12-10"};
        // The seven newest are kept as daily snapshots. The eighth is then the newest one left in
        // its ISO week, so it is kept as a weekly one.
        QTest::newRow("eight days in a row: the oldest is its week's newest")
            << QStringList{"2026-12-09", "2026-12-10", "2026-12-11", "2026-12-12",
                           "2026-12-13", "2026-12-14", "2026-12-15", "2026-12-16"}
            << QStringList{"2026-12-16", "2026-12-15", "2026-12-14", "2026-12-13",
                           "2026-12-12", "2026-12-11", "2026-12-10", "2026-12-09"};
        // Of 40 days, the seven newest stay. Then the newest left in each of the next four ISO
        // weeks stays: the day seven back, which shares its week with three daily snapshots, and
        // three Sundays. The other 29 days go.
        QTest::newRow("a month of days: 7 daily, then one per week for 4 weeks") << textsOf([] {
            QList<QDate> days;
            for (int back = 0; back < 40; ++back)
                days.append(today.addDays(-back));
            return days;
        }()) << QStringList{"2026-12-17", "2026-12-16", "2026-12-15", "2026-12-14", "2026-12-13", "2026-12-12",
                            "2026-12-11", "2026-12-10", "2026-12-06", "2026-11-29", "2026-11-22"};
        // Two snapshots fall in one older ISO week and only the newer stays. The oldest snapshot
        // is alone in its week, so it stays too.
        QTest::newRow("two in one older week: its newest stays")
            << QStringList{"2026-12-17", "2026-12-16", "2026-12-15", "2026-12-14", "2026-12-13",
                           "2026-12-12", "2026-12-11", "2026-11-04", "2026-11-03", "2026-10-01"}
            << QStringList{"2026-12-17", "2026-12-16", "2026-12-15", "2026-12-14", "2026-12-13",
                           "2026-12-12", "2026-12-11", "2026-11-04", "2026-10-01"};
        // The first Sunday of the new year shares an ISO week with the Monday six days before it,
        // so only the Sunday is kept. The four weeks then end one Sunday short of the oldest
        // snapshot.
        QTest::newRow("across a year's end, weeks by ISO week")
            << QStringList{"2027-01-20", "2027-01-19", "2027-01-18", "2027-01-17", "2027-01-16",
                           "2027-01-15", "2027-01-14", "2027-01-03", "2026-12-28", "2026-12-27",
                           "2026-12-20", "2026-12-13", "2026-12-06"}
            << QStringList{"2027-01-20", "2027-01-19", "2027-01-18", "2027-01-17", "2027-01-16", "2027-01-15",
                           "2027-01-14", "2027-01-03", "2026-12-27", "2026-12-20", "2026-12-13"};
    }

    void rotationKeepsSevenDailyAndFourWeekly()
    {
        QFETCH(QStringList, snapshots);
        QFETCH(QStringList, kept);
        QCOMPARE(textsOf(DatabaseBackup::snapshotsToKeep(datesOf(snapshots))), kept);
    }

    void snapshotIsWrittenOncePerDayAndOnlyAfterAChange()
    {
        DatabaseBackup backup(_env->databasePath());
        // The first run writes today's snapshot and returns its path.
        QCOMPARE(backup.run(today), std::optional<QString>(snapshot("2026-12-17")));
        SQLite::Database copy(snapshot("2026-12-17").toStdString(), SQLite::OPEN_READONLY);
        // The snapshot is a whole, readable database: integrity_check answers ok and the Animals
        // table exists.
        QCOMPARE(QString::fromStdString(copy.execAndGet("PRAGMA integrity_check").getString()), QString("ok"));
        QVERIFY(copy.tableExists("Animals"));
        QCOMPARE(QDir(backups()).entryList(QDir::Files), QStringList{"pedigree-2026-12-17.db"});

        // Today's snapshot already exists, so a second run today writes nothing.
        QCOMPARE(backup.run(today), std::nullopt);
        QCOMPARE(backup.run(today.addDays(1)), std::nullopt); // the database has not changed since

        // setFileTime needs an open file. Moving the time a minute ahead makes the database newer
        // than its snapshot, which counts as a change.
        QFile file(_env->databasePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(backup.run(today.addDays(1)), std::optional<QString>(snapshot("2026-12-18")));
    }

    void rotationDeletesOnlyOldSnapshots()
    {
        // Forty days of snapshots before today; run adds today's, which gives the month case of
        // the rotation table.
        for (int back = 1; back <= 40; ++back)
            plantSnapshot(today.addDays(-back).toString("yyyy-MM-dd"));
        // Names that are not pedigree-<valid date>.db: another file, a bad month, no date, and an
        // extra suffix. Rotation must leave all of them.
        const QStringList others{"notes.txt", "pedigree-2026-13-01.db", "pedigree-old.db",
                                 "pedigree-2026-01-01.db.bak"};
        for (const QString &name : others)
            writeFileBytes(QDir(backups()).filePath(name), "keep me");

        // run returns an engaged optional when it writes a snapshot, which QVERIFY takes as true.
        QVERIFY(DatabaseBackup(_env->databasePath()).run(today));

        // Sorted newest first by name, which for yyyy-MM-dd names is also newest first by date.
        QStringList remaining = QDir(backups()).entryList(QDir::Files, QDir::Name | QDir::Reversed);
        for (const QString &name : others)
            QVERIFY2(remaining.removeOne(name), qPrintable(name));
        QCOMPARE(remaining,
                 QStringList({"pedigree-2026-12-17.db", "pedigree-2026-12-16.db", "pedigree-2026-12-15.db",
                              "pedigree-2026-12-14.db", "pedigree-2026-12-13.db", "pedigree-2026-12-12.db",
                              "pedigree-2026-12-11.db", "pedigree-2026-12-10.db", "pedigree-2026-12-06.db",
                              "pedigree-2026-11-29.db", "pedigree-2026-11-22.db"}));
    }

    // The snapshots live in a folder named as Kinlark's, beside the database; a folder "backups"
    // of the user's own is never looked at, whatever its files are called.
    void snapshotsGoToAFolderOfKinlarksOwn()
    {
        // The folder is named Kinlark backups and sits in the documents folder.
        QCOMPARE(backups(), QDir(_env->documentsPath()).filePath("Kinlark backups"));
        const QString users = QDir(_env->documentsPath()).filePath("backups");
        QVERIFY(QDir().mkpath(users));
        QStringList own;
        // Forty dated names that rotation would mostly drop if it looked in this folder.
        for (int back = 1; back <= 40; ++back) {
            own.append("pedigree-" + today.addDays(-back).toString("yyyy-MM-dd") + ".db");
            writeFileBytes(QDir(users).filePath(own.last()), "the user's own copy");
        }
        own.sort();

        // Its own folder holds no snapshot yet, so run writes today's.
        QCOMPARE(DatabaseBackup(_env->databasePath()).run(today), std::optional<QString>(snapshot("2026-12-17")));

        QVERIFY(QFileInfo(snapshot("2026-12-17")).isFile());
        // Every file in the user's folder is still there.
        QCOMPARE(QDir(users).entryList(QDir::Files, QDir::Name), own);
    }

    // Only today's snapshot stops today's: one dated after today, left by a clock that was wrong
    // once (its file time in the future too), neither stops it nor counts as the one to compare
    // the database with.
    void futureSnapshotDoesNotStopBackups()
    {
        // A snapshot half a year ahead, with its file time 180 days ahead too. If run compared
        // with it, the database would look unchanged.
        plantSnapshot("2027-06-01", QDateTime::currentDateTime().addDays(180));
        DatabaseBackup backup(_env->databasePath());

        QCOMPARE(backup.run(today), std::optional<QString>(snapshot("2026-12-17")));
        QCOMPARE(backup.run(today), std::nullopt);

        // The next day, with the database changed since today's snapshot, there is one again.
        setModified(_env->databasePath(), QDateTime::currentDateTime().addSecs(60));
        // The database is now a minute ahead. That is newer than today's snapshot but older than
        // the future snapshot's file time, so this passes only if the future snapshot is ignored.
        QCOMPARE(backup.run(today.addDays(1)), std::optional<QString>(snapshot("2026-12-18")));
        // Rotation leaves the future snapshot in place.
        QVERIFY(QFile::exists(snapshot("2027-06-01")));
    }

    // Today's snapshot is written; an old one that cannot be deleted is reported as what it is,
    // naming the file and the system's reason, and the others the rotation drops are gone.
    void oldSnapshotThatCannotBeDeletedIsReportedApart()
    {
        for (int back = 1; back <= 40; ++back)
            plantSnapshot(today.addDays(-back).toString("yyyy-MM-dd"));
        // Marks the file immutable. Where that cannot be set, the test is skipped.
        const UndeletableFile stuck(snapshot("2026-11-08"));
        if (!stuck.isSet())
            QSKIP("the immutable attribute needs root and a file system that keeps it");

        try {
            DatabaseBackup(_env->databasePath()).run(today);
            QFAIL("the clean-up reported no failure");
        } catch (const SnapshotCleanupError &error) {
            const QString message = QString::fromUtf8(error.what());
            // The message starts with the quoted path and a colon, then the system's reason.
            QVERIFY2(message.startsWith("\"" + snapshot("2026-11-08") + "\": "), error.what());
            QVERIFY2(message.contains("Operation not permitted"), error.what());
        }

        QVERIFY(QFileInfo(snapshot("2026-12-17")).isFile());
        // The 11 snapshots rotation keeps, today's included, plus the one that could not be
        // deleted: 12 files.
        QCOMPARE(QDir(backups()).entryList(QDir::Files).size(), 12);
        QVERIFY(QFile::exists(snapshot("2026-11-08")));
        // A neighbouring dropped snapshot is gone, so one failed deletion did not stop the others.
        QVERIFY(!QFile::exists(snapshot("2026-11-09")));
    }

    // Whatever goes wrong, the database and the older snapshots stay as they were and no
    // half-made snapshot is left behind.
    void failedSnapshotChangesNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("snapshot folder unusable") << "folder"
                                                  << "cannot create the folder";
        QTest::newRow("disk full") << "full"
                                   << "";
        QTest::newRow("snapshot damaged") << "damaged"
                                          << "the snapshot is damaged";
    }

    void failedSnapshotChangesNothing()
    {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        // Fills the database with 400 animals before any snapshot is taken.
        fillAnimals(_env->databasePath(), 400);
        if (failure == "folder") {
            // A plain file sits where the backup folder belongs, so the folder cannot be made.
            writeFileBytes(backups(), "a file where the folder belongs");
        } else {
            // Two older snapshots that the failed run must leave unchanged.
            plantSnapshot("2026-12-01");
            plantSnapshot("2026-11-01");
        }
        if (failure == "damaged")
            overwriteAnimalsPage(_env->databasePath());
        // Read after any damage, so the checks below compare against the state just before run.
        const QByteArray database = fileBytes(_env->databasePath());
        const QStringList snapshotsBefore = QDir(backups()).entryList(QDir::Files);
        const QByteArray olderSnapshot = fileBytes(snapshot("2026-12-01"));

        try {
            std::optional<FileSizeLimit> limit;
            // Limits file size to a quarter of the database's size while limit exists. limit lives
            // only inside the try block, so the file reads after it are not limited.
            if (failure == "full")
                limit.emplace(database.size() / 4);
            DatabaseBackup(_env->databasePath()).run(today);
            QFAIL("the snapshot was written");
        } catch (const BackupError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(reason), error.what());
        }

        QCOMPARE(fileBytes(_env->databasePath()), database);
        // No half-made snapshot: the folder lists exactly the files it had before.
        QCOMPARE(QDir(backups()).entryList(QDir::Files), snapshotsBefore);
        QCOMPARE(fileBytes(snapshot("2026-12-01")), olderSnapshot);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseBackup)
#include "test_database_backup.moc"
