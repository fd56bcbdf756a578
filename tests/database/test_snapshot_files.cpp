/*
 * Tests the snapshot files kept in the backup folder that DatabaseBackup derives from the database
 * path. SnapshotName turns file names into a date, an optional time and a kind, and only daily and
 * by-hand snapshots rotate. listSnapshots catalogues the folder newest first, with size and animal
 * count. run(today) rotates by day, and removeLeftovers deletes unfinished writes. Tests plant
 * snapshots by copying the database file and setting modification times. They then compare the
 * folder's sorted file names with what should remain.
 */
#include "database/database_backup.h"
#include "database/database_helper.h"
#include "database/snapshot_catalogue.h"
#include "database/snapshot_name.h"
#include "support/file_contents.h"
#include "support/test_environment.h"

#include <QtTest>

using namespace kinlark;
using namespace kinlark::testing;

Q_DECLARE_METATYPE(SnapshotKind)

namespace {

// One fixed day, so names, ages and rotation results do not depend on when the test runs; run()
// takes it as an argument.
const QDate today(2026, 12, 17);

} // namespace

class TestSnapshotFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> _env;

    QString backups() const { return DatabaseBackup::backupFolderFor(_env->databasePath()); }
    QString inBackups(const QString &name) const { return QDir(backups()).filePath(name); }
    // Names only, sorted, so whole lists can be compared in order.
    QStringList backupFiles() const { return QDir(backups()).entryList(QDir::Files, QDir::Name); }

    void addAnimal(const QString &name)
    {
        _env->exec("INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId) VALUES (?, 'f', '2021-01-01', 0, 0)",
                   {name});
    }

    // A copy of the database as the day's snapshot of `date`, its file written at `hour` that day.
    void plantDaily(QDate date, int hour = 3)
    {
        QVERIFY(QDir().mkpath(backups()));
        QVERIFY(QFile::copy(_env->databasePath(), inBackups(SnapshotName::daily(date))));
        // The planted file's time is `hour` on its named day, so it reads as taken at that hour.
        setModified(inBackups(SnapshotName::daily(date)), QDateTime(date, QTime(hour, 0)));
    }

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        _env->database();
    }
    void cleanup() { _env.reset(); }

    void namesSayWhenAndWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("snapshot");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<SnapshotKind>("kind");
        // A daily name holds only a date. A by-hand name adds HHmmss, with -N for a later one in
        // the same second. An action snapshot names its action after "before-".
        QTest::newRow("daily") << "pedigree-2026-12-17.db" << true << "2026-12-17" << SnapshotKind::Daily;
        QTest::newRow("by hand") << "pedigree-2026-12-17-093005.db" << true << "2026-12-17 09:30:05"
                                 << SnapshotKind::ByHand;
        QTest::newRow("by hand, second of its second")
            << "pedigree-2026-12-17-093005-2.db" << true << "2026-12-17 09:30:05" << SnapshotKind::ByHand;
        QTest::newRow("before an import") << "pedigree-2026-12-17-093005-before-import.db" << true
                                          << "2026-12-17 09:30:05" << SnapshotKind::BeforeImport;
        QTest::newRow("before a restore") << "pedigree-2026-12-17-093005-before-restore-3.db" << true
                                          << "2026-12-17 09:30:05" << SnapshotKind::BeforeRestore;
        QTest::newRow("before a merge") << "pedigree-2026-12-17-093005-before-merge.db" << true << "2026-12-17 09:30:05"
                                        << SnapshotKind::BeforeMerge;
        // Only import, restore and merge are known actions; any other name after "before-" is not
        // a snapshot.
        QTest::newRow("another action") << "pedigree-2026-12-17-093005-before-lunch.db" << false << ""
                                        << SnapshotKind::Daily;
        // Month 13 and hour 25 are refused, so the numbers must form a real date and time.
        QTest::newRow("no such day") << "pedigree-2026-13-01.db" << false << "" << SnapshotKind::Daily;
        QTest::newRow("no such time") << "pedigree-2026-12-17-256000.db" << false << "" << SnapshotKind::Daily;
        // A name with anything after ".db" is not a snapshot.
        QTest::newRow("partial") << "pedigree-2026-12-17.db.partial" << false << "" << SnapshotKind::Daily;
        QTest::newRow("the user's copy") << "pedigree-old.db" << false << "" << SnapshotKind::Daily;
    }

    void namesSayWhenAndWhy()
    {
        QFETCH(QString, name);
        QFETCH(bool, snapshot);
        QFETCH(QString, taken);
        QFETCH(SnapshotKind, kind);
        const std::optional<SnapshotName> parsed = SnapshotName::parse(name);
        QCOMPARE(parsed.has_value(), snapshot);
        if (!snapshot)
            return;
        QCOMPARE(parsed->kind, kind);
        const QString when =
            parsed->date.toString("yyyy-MM-dd") + (parsed->time ? parsed->time->toString(" HH:mm:ss") : QString());
        QCOMPARE(when, taken);
        // Only daily and by-hand snapshots take part in the rotation.
        QCOMPARE(parsed->rotated(), kind == SnapshotKind::Daily || kind == SnapshotKind::ByHand);
    }

    // Newest first, each with its kind, size and the animals it holds; a damaged one is listed
    // without a count; files that are not Kinlark's snapshots are left out.
    void catalogueListsEverySnapshotNewestFirst()
    {
        // Animal counts in the listing follow the order of these steps: the daily two days back
        // holds 1 animal, the before-import snapshot 2 and the later ones 3.
        addAnimal("One");
        plantDaily(today.addDays(-2), 3);
        DatabaseBackup backup(_env->databasePath());
        addAnimal("Two");
        const QString beforeImport = backup.snapshotBefore("import", QDateTime(today.addDays(-1), QTime(8, 0)));
        addAnimal("Three");
        const QString byHand = backup.snapshotNow(QDateTime(today, QTime(9, 15, 30)));
        const QString beforeMerge = backup.snapshotBefore("merge", QDateTime(today, QTime(10, 0)));
        const QString beforeRestore = backup.snapshotBefore("restore", QDateTime(today, QTime(11, 0)));
        // A day's snapshot copied in on another day has no time of its own.
        plantDaily(today.addDays(-5));
        // The file time is on another day than the name, so the listing shows midnight of the
        // named day, 2026-12-12 00:00, instead.
        setModified(inBackups(SnapshotName::daily(today.addDays(-5))), QDateTime(today, QTime(1, 0)));
        // 4096 bytes of 'x' is not a database, so it is listed with "?" for the count.
        writeFileBytes(inBackups(SnapshotName::daily(today.addDays(-9))), QByteArray(4096, 'x'));
        writeFileBytes(inBackups("notes.txt"), "mine");
        writeFileBytes(inBackups("pedigree-2026-12-17.db.partial"), "half");
        // A symbolic link with a snapshot name is left out of the listing.
        QVERIFY(QFile::link(byHand, inBackups(SnapshotName::daily(today.addDays(-20)))));

        const QList<SnapshotEntry> entries = listSnapshots(_env->databasePath());

        QStringList listed;
        for (const SnapshotEntry &entry : entries) {
            // The kind is shown as its integer value, so the expected lines also pin the enum's
            // numbering.
            listed << QString("%1 %2 %3 %4")
                          .arg(QFileInfo(entry.path).fileName(), entry.taken.toString("yyyy-MM-dd HH:mm"))
                          .arg(int(entry.kind))
                          .arg(entry.animals ? QString::number(*entry.animals) : QString("?"));
            QCOMPARE(entry.bytes, QFileInfo(entry.path).size());
            QVERIFY(QFileInfo(entry.path).isAbsolute());
        }
        // Ordered by time taken, newest first, across all kinds.
        QCOMPARE(listed,
                 QStringList({
                     QFileInfo(beforeRestore).fileName() + " 2026-12-17 11:00 3 3",
                     QFileInfo(beforeMerge).fileName() + " 2026-12-17 10:00 4 3",
                     QFileInfo(byHand).fileName() + " 2026-12-17 09:15 1 3",
                     QFileInfo(beforeImport).fileName() + " 2026-12-16 08:00 2 2",
                     "pedigree-2026-12-15.db 2026-12-15 03:00 0 1",
                     "pedigree-2026-12-12.db 2026-12-12 00:00 0 3",
                     "pedigree-2026-12-08.db 2026-12-08 00:00 0 ?",
                 }));
        // A database elsewhere with no snapshots beside it lists nothing.
        QVERIFY(listSnapshots(QDir(_env->documentsPath()).filePath("elsewhere/pedigree.db")).isEmpty());
    }

    // The rotation counts days: snapshots taken by hand belong to their day, so any number of them
    // pushes no kept day out (here 7 days and 4 older weeks are kept), and they go with a day the
    // rotation drops. Those taken before an action stay whatever their age.
    void snapshotsByHandRotateWithTheirDay()
    {
        DatabaseBackup backup(_env->databasePath());
        // Days 1 to 6 fill the kept week with today. Days 10, 17, 24 and 31 are the four older
        // weeks.
        for (int back : {1, 2, 3, 4, 5, 6, 10, 17, 24, 31})
            plantDaily(today.addDays(-back));
        for (int minute = 0; minute < 5; ++minute)
            backup.snapshotNow(QDateTime(today, QTime(9, minute)));
        // A by-hand snapshot 60 days back belongs to a day the rotation drops, so it goes. The
        // before-import one from the same day stays.
        const QString oldByHand = backup.snapshotNow(QDateTime(today.addDays(-60), QTime(9, 0)));
        const QString oldBeforeImport = backup.snapshotBefore("import", QDateTime(today.addDays(-60), QTime(9, 0)));
        const QStringList before = backupFiles();
        // The database is marked as modified a minute from now; the expected listing gains today's
        // daily snapshot.
        setModified(_env->databasePath(), QDateTime::currentDateTime().addSecs(60));

        QVERIFY(backup.run(today));

        // Only the old by-hand snapshot is removed. All planted days and all five of today's
        // by-hand snapshots stay.
        QStringList expected = before;
        expected.removeOne(QFileInfo(oldByHand).fileName());
        expected.append(SnapshotName::daily(today));
        expected.sort();
        QCOMPARE(backupFiles(), expected);
        QVERIFY(QFile::exists(oldBeforeImport));
    }

    // A snapshot dated after today (left by a clock that was wrong once) is neither deleted nor
    // counted among the kept ones, so it pushes no day of the rotation out.
    void rotationLeavesSnapshotsDatedAfterTodayAlone()
    {
        DatabaseBackup backup(_env->databasePath());
        for (int back = 1; back <= 7; ++back)
            plantDaily(today.addDays(-back));
        // Both the daily and the by-hand snapshot are dated in 2027, after today.
        plantDaily(QDate(2027, 6, 1));
        backup.snapshotNow(QDateTime(QDate(2027, 5, 1), QTime(12, 0)));
        const QStringList before = backupFiles();
        setModified(_env->databasePath(), QDateTime::currentDateTime().addSecs(60));

        QVERIFY(backup.run(today));

        // No past day is lost although two snapshots are dated later; only today's daily is added.
        QStringList expected = before;
        expected.append(SnapshotName::daily(today));
        expected.sort();
        QCOMPARE(backupFiles(), expected);
    }

    // What a killed snapshot or restore left goes at the next start; nothing else does.
    void leftoversOfKilledWritesAreRemoved()
    {
        QVERIFY(QDir().mkpath(backups()));
        // Leftovers are snapshot names with ".partial" appended, plus a partial file's journal.
        const QStringList leftovers{"pedigree-2026-12-17-101010-before-import.db.partial",
                                    "pedigree-2026-12-17-101010-before-import.db.partial-journal",
                                    "pedigree-2026-12-17.db.partial", "pedigree-2026-12-17-101010-2.db.partial",
                                    "pedigree-2026-12-17-101010-before-restore.db.partial"};
        // Kept: ".partial" on a name that is not a snapshot name, a finished snapshot, and
        // ".partial" followed by more text.
        const QStringList kept{"notes.partial", "pedigree-old.db.partial", "pedigree-2026-12-17.db",
                               "pedigree-2026-12-17.db.partial.txt"};
        for (const QString &name : leftovers + kept)
            writeFileBytes(inBackups(name), "x");
        // A half-written file at the restoring path beside the database is also removed.
        const QString restoring = DatabaseBackup::restoringPathFor(_env->databasePath());
        writeFileBytes(restoring, "half a register");
        const QByteArray database = fileContents(_env->databasePath());

        DatabaseBackup(_env->databasePath()).removeLeftovers();

        QStringList expected = kept;
        expected.sort();
        QCOMPARE(backupFiles(), expected);
        QVERIFY(!QFile::exists(restoring));
        // The database file itself is left byte-for-byte unchanged.
        QCOMPARE(fileContents(_env->databasePath()), database);
    }
};

QTEST_GUILESS_MAIN(TestSnapshotFiles)
#include "test_snapshot_files.moc"
