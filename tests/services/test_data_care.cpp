/*
 * Tests the data-care operations: going back to a snapshot, backing up by hand and merging two
 * entries of one animal. Each test gets a fresh TestEnvironment in init and drops it in cleanup,
 * so the register, its backup folder and its snapshots start empty every time. Rows are put in
 * with plain SQL through the environment. The outcome is then read three ways: afresh through
 * LineageStore, as the screens would see it; straight from a snapshot file with SQLiteCpp; and by
 * listing snapshots of one kind. The restore and merge calls are awaited with awaitTask, and a
 * refusal arrives as a thrown RestoreError or MergeRefused whose text is checked.
 */
#include "database/animal_changes.h"
#include "database/database_backup.h"
#include "database/database_helper.h"
#include "database/lineage_store.h"
#include "database/snapshot_catalogue.h"
#include "services/app_services.h"
#include "services/data_care.h"
#include "support/await_task.h"
#include "support/damaged_database.h"
#include "support/file_size_limit.h"
#include "support/test_environment.h"

#include <QtTest>

#include <SQLiteCpp/Database.h>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Sorted, so a comparison does not depend on the order in which the store returns the animals.
QStringList namesIn(const std::vector<LineageRecord> &animals)
{
    QStringList names;
    for (const LineageRecord &animal : animals)
        names << animal.name;
    names.sort();
    return names;
}

// Keeps only the entries of the given kind, in the order listSnapshots gives them, so a test can
// show that exactly one snapshot of that kind exists.
QStringList snapshotsOfKind(const QString &databasePath, SnapshotKind kind)
{
    QStringList paths;
    for (const SnapshotEntry &entry : listSnapshots(databasePath)) {
        if (entry.kind == kind)
            paths << entry.path;
    }
    return paths;
}

// Opened read-only and sorted by name, so a kept or pre-merge snapshot can be inspected without
// touching the register's own connection.
QStringList namesInFile(const QString &path)
{
    SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement names(file, "SELECT name FROM Animals ORDER BY name");
    QStringList result;
    while (names.executeStep())
        result << QString::fromStdString(names.getColumn(0).getString());
    return result;
}

} // namespace

class TestDataCare : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> _env;

    // Inserts straight into Animals with a fixed date of birth and returns the new row's id; breed
    // and photo are left as empty Values unless given.
    Id addAnimal(const QString &name, const QString &sex = "m", Id sire = 0, Id dam = 0, const Value &breed = {},
                 const Value &photo = {})
    {
        return _env->insert("INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId, breedId, photoPath) "
                            "VALUES (?, ?, '2020-05-06T00:00:00.000', ?, ?, ?, ?)",
                            {name, sex, sire, dam, breed, photo});
    }
    // Reads the whole register through a new LineageStore after the operation, so the names are
    // those the reopened database now holds.
    QStringList registerNames() { return namesIn(awaitTask(LineageStore().readAll())); }
    // Takes a snapshot of the register file at the current time and returns the snapshot's path.
    QString takeSnapshot() { return DatabaseBackup(_env->databasePath()).snapshotNow(QDateTime::currentDateTime()); }

private slots:
    // A new environment per test keeps one test's snapshots and backup folder from showing up in
    // another's listing.
    void init() { _env = std::make_unique<TestEnvironment>(); }
    void cleanup() { _env.reset(); }

    // Back to a snapshot: the register read afresh through the stores is the snapshot's, and the
    // register as it was is kept as a snapshot of its own that the rotation never removes.
    void restoreGoesBackAndKeepsTheRegisterAsItWas()
    {
        const Id first = addAnimal("Anna");
        addAnimal("Bella");
        const QString snapshot = takeSnapshot();
        // Traced: the snapshot holds Anna and Bella, while the live register ends up as Bella and
        // Cora; after the restore it reads Anna and Bella, and the kept copy holds Bella and Cora.
        _env->exec("DELETE FROM Animals WHERE id = ?", {first});
        addAnimal("Cora");
        // The spy is attached before the restore, so the one change announcement the restore makes
        // is counted.
        QSignalSpy changes(&_env->services().animalChanges(), &AnimalChanges::changed);

        const RestoredSnapshot restored =
            awaitTask(restoreSnapshot(DatabaseHelper::instance(), _env->services().animalChanges(), snapshot));

        QCOMPARE(registerNames(), QStringList({"Anna", "Bella"}));
        QVERIFY(restored.keptRegister);
        QCOMPARE(snapshotsOfKind(_env->databasePath(), SnapshotKind::BeforeRestore),
                 QStringList{*restored.keptRegister});
        QCOMPARE(namesInFile(*restored.keptRegister), QStringList({"Bella", "Cora"}));
        // After a successful restore no restoring copy is left beside the register.
        QVERIFY(!QFile::exists(DatabaseBackup::restoringPathFor(_env->databasePath())));
        // QTRY waits while the event loop runs, in case the announcement is delivered after the
        // awaited task has finished.
        QTRY_COMPARE(changes.count(), 1);
    }

    // A snapshot that fails its check is refused with the reason before anything is touched: the
    // register stays byte for byte as it was, no snapshot is taken, and it is still open.
    void refusedSnapshotChangesNothing_data()
    {
        // The reason is matched as a substring, so a row only needs the fixed part of the message
        // (the damaged row leaves SQLite's own error text out).
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged") << "damaged"
                                 << "the snapshot is damaged: ";
        QTest::newRow("empty file") << "zero bytes"
                                    << "the snapshot is empty";
        QTest::newRow("database without tables") << "no tables"
                                                 << "the snapshot is empty";
        QTest::newRow("from a newer Kinlark")
            << "newer"
            << "the snapshot was written by a newer version of Kinlark (database version 5; this version reads "
               "version 1)";
        QTest::newRow("not a Kinlark register") << "other tables"
                                                << "the snapshot is not a Kinlark register (it has no table Animals)";
        QTest::newRow("not a database") << "text"
                                        << "the snapshot is damaged: file is not a database";
        QTest::newRow("gone since it was listed") << "gone"
                                                  << "is no longer there";
    }

    void refusedSnapshotChangesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        addAnimal("Anna");
        const QString snapshot = takeSnapshot();
        // The damaged case first adds 400 rows to the snapshot's Animals table and then overwrites
        // that table's page, leaving a file that is still a database but cannot be read.
        if (fault == "damaged") {
            fillAnimals(snapshot, 400);
            overwriteAnimalsPage(snapshot);
        } else if (fault == "zero bytes" || fault == "no tables" || fault == "other tables" || fault == "text") {
            QFile::remove(snapshot);
            if (fault == "text") {
                QFile file(snapshot);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(8192, 'x'));
            } else if (fault == "zero bytes") {
                QFile file(snapshot);
                QVERIFY(file.open(QIODevice::WriteOnly));
            } else {
                SQLite::Database other(snapshot.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                // "no tables" only sets user_version, which leaves a database with no tables at
                // all; "other tables" gives a database whose only table is Notes.
                other.exec(fault == "no tables" ? "PRAGMA user_version = 1" : "CREATE TABLE Notes (text TEXT)");
            }
        } else if (fault == "newer") {
            SQLite::Database newer(snapshot.toStdString(), SQLite::OPEN_READWRITE);
            // A user_version of 5 is the number the expected reason quotes for the newer row.
            newer.exec("PRAGMA user_version = 5");
        } else if (fault == "gone") {
            QVERIFY(QFile::remove(snapshot));
        }
        // Bella is added after the snapshot, so the register differs from it, and its bytes are
        // taken only after that, so the comparison below shows the refused restore wrote nothing.
        addAnimal("Bella");
        const QByteArray registerBytes = fileBytes(_env->databasePath());
        // The backup folder is listed before the attempt, so an extra before-restore snapshot
        // would show up as a difference.
        const QStringList backups = QDir(DatabaseBackup::backupFolderFor(_env->databasePath())).entryList(QDir::Files);

        try {
            awaitTask(restoreSnapshot(DatabaseHelper::instance(), _env->services().animalChanges(), snapshot));
            QFAIL("the snapshot was restored");
        } catch (const RestoreError &error) {
            // QVERIFY2 prints the actual message when the expected reason is not part of it.
            QVERIFY2(QString::fromUtf8(error.what()).contains(reason), error.what());
        }

        QCOMPARE(fileBytes(_env->databasePath()), registerBytes);
        QCOMPARE(QDir(DatabaseBackup::backupFolderFor(_env->databasePath())).entryList(QDir::Files), backups);
        QVERIFY(!QFile::exists(DatabaseBackup::restoringPathFor(_env->databasePath())));
        // Reading through the store after the refusal shows the register is still open and usable.
        QCOMPARE(registerNames(), QStringList({"Anna", "Bella"}));
    }

    // A disk that fills during the copy replaces nothing and says so; the register opens again.
    void fullDiskDuringTheCopyReplacesNothing()
    {
        addAnimal("Anna");
        const QString snapshot = takeSnapshot();
        // The snapshot is grown first; a file size limit of half its size then makes the copy fail
        // partway through.
        fillAnimals(snapshot, 400);
        const QByteArray registerBytes = fileBytes(_env->databasePath());

        try {
            // The limit object's lifetime ends with the try block, before the checks below read
            // the register again.
            const FileSizeLimit limit(QFileInfo(snapshot).size() / 2);
            awaitTask(restoreSnapshot(DatabaseHelper::instance(), _env->services().animalChanges(), snapshot));
            QFAIL("the snapshot was restored");
        } catch (const RestoreError &error) {
            // The message carries both the promise that nothing was replaced and the system's own
            // error text.
            QVERIFY2(QString::fromUtf8(error.what()).contains("nothing was replaced: File too large"), error.what());
        }

        QCOMPARE(fileBytes(_env->databasePath()), registerBytes);
        QVERIFY(!QFile::exists(DatabaseBackup::restoringPathFor(_env->databasePath())));
        // A failed copy leaves no before-restore snapshot behind.
        QVERIFY(snapshotsOfKind(_env->databasePath(), SnapshotKind::BeforeRestore).isEmpty());
        QCOMPARE(registerNames(), QStringList{"Anna"});
    }

    // A damaged register, the reason to go back, is kept as its bytes are.
    void damagedRegisterIsKeptAsItIsAndReplaced()
    {
        addAnimal("Anna");
        const QString snapshot = takeSnapshot();
        // The register is closed before its file is damaged directly, and the restore below has to
        // bring it back.
        DatabaseHelper::instance().close();
        fillAnimals(_env->databasePath(), 400);
        overwriteAnimalsPage(_env->databasePath());
        const QByteArray damaged = fileBytes(_env->databasePath());

        const RestoredSnapshot restored =
            awaitTask(restoreSnapshot(DatabaseHelper::instance(), _env->services().animalChanges(), snapshot));

        QVERIFY(restored.keptRegister);
        // The kept copy is byte for byte the damaged file, not a repaired or re-exported version
        // of it.
        QCOMPARE(fileBytes(*restored.keptRegister), damaged);
        QCOMPARE(registerNames(), QStringList{"Anna"});
    }

    void backUpNowWritesASnapshotByHand()
    {
        addAnimal("Anna");
        addAnimal("Bella");
        // In a fresh environment the one listed snapshot is the one just written; it is marked
        // ByHand and counts the two animals.
        const QString path = awaitTask(backUpNow(DatabaseHelper::instance()));
        const QList<SnapshotEntry> entries = listSnapshots(_env->databasePath());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.front().path, path);
        QCOMPARE(entries.front().kind, SnapshotKind::ByHand);
        QCOMPARE(entries.front().animals, std::optional<qint64>(2));
    }

    // The kept animal takes the chosen values and every offspring of the other, which goes with its
    // custom values; a snapshot is taken first; photo files stay on the disk.
    void mergeMovesOffspringAndKeepsTheChosenValues()
    {
        // Two breeds: the removed entry is on Saanen, which has three text fields, and the kept
        // entry is on Boer.
        const Id breed = _env->insert("INSERT INTO Breeds (name) VALUES ('Saanen')");
        const Id otherBreed = _env->insert("INSERT INTO Breeds (name) VALUES ('Boer')");
        QList<Id> fields;
        for (const char *field : {"Colour", "Horns", "Tag"})
            fields << _env->insert("INSERT INTO CustomFields (breedId, fieldName, fieldType) VALUES (?, ?, 'text')",
                                   {breed, QString::fromLatin1(field)});
        const QString photo = QDir(_env->documentsPath()).filePath("bella.jpg");
        QVERIFY(QFile(photo).open(QIODevice::WriteOnly));
        const Id sire = addAnimal("Sire");
        const Id kept = addAnimal("Kinlark's Rex", "m", 0, 0, otherBreed);
        const Id removed = addAnimal("Kinlarks Rex", "m", sire, 0, breed, photo);
        using OneValue = std::tuple<Id, Id, const char *>;
        // The kept entry has Colour white and Tag K1; the removed one has Colour brown and Horns
        // none.
        for (const auto &[animal, field, value] :
             {OneValue{kept, fields[0], "white"}, OneValue{kept, fields[2], "K1"},
              OneValue{removed, fields[0], "brown"}, OneValue{removed, fields[1], "none"}})
            _env->exec("INSERT INTO CustomFieldValues (animalId, customFieldId, value) VALUES (?, ?, ?)",
                       {animal, field, QString::fromLatin1(value)});
        const Id dam = addAnimal("Dam", "f");
        QList<Id> offspring;
        // Three pups are sired by the removed entry; one older pup is already the kept entry's,
        // and a grand pup descends from the first pup through its dam.
        for (int index = 0; index < 3; ++index)
            offspring << addAnimal(QString("Pup %1").arg(index), "f", removed, dam);
        const Id keptPup = addAnimal("Older pup", "f", kept, dam);
        const Id grandPup = addAnimal("Grand pup", "f", 0, offspring[0]);
        QSignalSpy changes(&_env->services().animalChanges(), &AnimalChanges::changed);

        AnimalMerge merge;
        merge.kept = _env->storedAnimal(kept);
        // The merge starts from the kept entry as stored and overrides it with the chosen name,
        // sire, breed and photo, which come from the removed entry.
        merge.kept.name = "Kinlark's Rex";
        merge.kept.sireId = sire;
        merge.kept.breedId = breed;
        merge.kept.photoPath = photo;
        merge.removed = removed;
        // Colour and Horns take the removed entry's values, while Tag is chosen as a single space,
        // and the two-row count below shows no Tag value remains.
        merge.customValues = {{fields[0], "brown"}, {fields[1], "none"}, {fields[2], " "}};
        const MergeResult result =
            awaitTask(mergeAnimals(DatabaseHelper::instance(), _env->services().animalChanges(), merge));

        // Exactly one before-merge snapshot exists, and it is the one returned; it still holds the
        // removed entry's name.
        QCOMPARE(snapshotsOfKind(_env->databasePath(), SnapshotKind::BeforeMerge), QStringList{result.snapshotPath});
        QVERIFY(namesInFile(result.snapshotPath).contains("Kinlarks Rex"));
        // Only the three pups of the removed entry are reported as moved, in the order they were
        // inserted; the older pup already had the kept entry as sire.
        QCOMPARE(QList<Id>(result.outcome.movedOffspring.begin(), result.outcome.movedOffspring.end()), offspring);
        const Animal stored = _env->storedAnimal(kept);
        QCOMPARE(stored.name, QString("Kinlark's Rex"));
        QCOMPARE(stored.sireId, std::optional<Id>(sire));
        QCOMPARE(stored.breedId, std::optional<Id>(breed));
        QCOMPARE(stored.photoPath, std::optional<QString>(photo));
        QVERIFY(_env->query("SELECT id FROM Animals WHERE id = ?", {removed}).empty());
        for (const Id pup : offspring)
            QCOMPARE(_env->storedAnimal(pup).sireId, std::optional<Id>(kept));
        QCOMPARE(_env->storedAnimal(keptPup).sireId, std::optional<Id>(kept));
        // The grand pup's dam link is unchanged: only direct parent links to the removed entry are
        // rewritten.
        QCOMPARE(_env->storedAnimal(grandPup).damId, std::optional<Id>(offspring[0]));
        // Two rows remain, Colour brown and Horns none, both now on the kept entry.
        const Rows values = _env->query("SELECT animalId, customFieldId, value FROM CustomFieldValues ORDER BY id");
        QCOMPARE(values.size(), std::size_t(2));
        for (const Row &row : values)
            QCOMPARE(row.value(u"animalId"), Value(kept));
        QCOMPARE(_env->query("SELECT value FROM CustomFieldValues WHERE customFieldId = ?", {fields[0]})
                     .front()
                     .value(u"value"),
                 Value(QString("brown")));
        // The photo file is still there after the removed entry is deleted.
        QVERIFY(QFile::exists(photo));
        QTRY_COMPARE(changes.count(), 1);
        // The first argument of the one announcement is the list of changed ids, which must
        // include both entries and every moved pup.
        const QList<Id> announced = changes.front().front().value<QList<Id>>();
        for (const Id id : QList<Id>{kept, removed, offspring[0], offspring[1], offspring[2]})
            QVERIFY(announced.contains(id));
    }

    // A refused merge writes nothing, not even its snapshot, and says why.
    void refusedMergeWritesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        // Here the reason is compared in full, not as a substring.
        QTest::newRow("offspring of both") << "both"
                                           << "Merging would make \"Rex\" both sire and dam of \"Pup\".";
        QTest::newRow("the other's child as sire") << "ancestor"
                                                   << "Merging would make \"Rex\" its own ancestor.";
        QTest::newRow("the other deleted meanwhile") << "gone"
                                                     << "One of the two animals is no longer in the register.";
    }

    void refusedMergeWritesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        const Id kept = addAnimal("Rex");
        // For "ancestor" the removed entry has the kept entry as its sire; for "both" a pup gets
        // the kept entry as sire and the removed one as dam.
        const Id removed = addAnimal("rex", "f", fault == "ancestor" ? kept : 0);
        if (fault == "both")
            addAnimal("Pup", "f", kept, removed);
        AnimalMerge merge;
        merge.kept = _env->storedAnimal(kept);
        merge.removed = removed;
        if (fault == "ancestor")
            merge.kept.sireId = kept;
        if (fault == "gone")
            _env->exec("DELETE FROM Animals WHERE id = ?", {removed});
        // The register's bytes are taken after all setup, so any write by the refused merge would
        // change them.
        const QByteArray registerBytes = fileBytes(_env->databasePath());

        // The first call checks the exception type, the second its text; both run against the same
        // unchanged register.
        QVERIFY_THROWS_EXCEPTION(
            MergeRefused, awaitTask(mergeAnimals(DatabaseHelper::instance(), _env->services().animalChanges(), merge)));
        try {
            awaitTask(mergeAnimals(DatabaseHelper::instance(), _env->services().animalChanges(), merge));
        } catch (const MergeRefused &error) {
            QCOMPARE(QString::fromUtf8(error.what()), reason);
        }
        // The transaction checks again, whoever asked before.
        QVERIFY_THROWS_EXCEPTION(MergeRefused, awaitTask(_env->services().mergeStore().merge(merge, mergeCheck())));

        QCOMPARE(fileBytes(_env->databasePath()), registerBytes);
        // Not even the backup folder exists, so no snapshot was started.
        QVERIFY(!QDir(DatabaseBackup::backupFolderFor(_env->databasePath())).exists());
    }
};

// No widgets are used, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestDataCare)
#include "test_data_care.moc"
