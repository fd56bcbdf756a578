/*
 * Checks the snapshot part of the settings page against backup files that DatabaseBackup writes
 * next to a fresh test database. Before each test, init builds a TestEnvironment, a FakePlatform
 * and a shown RootView; cleanup drops them in reverse. openSettings puts a new SettingsPage on the
 * root and waits for both its loadSettings and loadSnapshots operations before any table cell is
 * read. The tests then click buttons and answer the confirm dialog. They check the table columns,
 * the page's messages, the register read back through LineageStore, and the raw database bytes.
 */
#include "database/database_backup.h"
#include "database/lineage_store.h"
#include "database/snapshot_catalogue.h"
#include "pages/parts/snapshot_list.h"
#include "pages/settings/backups_section.h"
#include "pages/settings/settings.h"
#include "services/app_services.h"
#include "support/await_task.h"
#include "support/damaged_database.h"
#include "support/fake_platform.h"
#include "support/operation_watch.h"
#include "support/screen_driver.h"
#include "support/test_environment.h"
#include "toolkit/root_view.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <SQLiteCpp/Database.h>

#include <memory>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Sorting makes the result independent of the order readAll returns rows in, so Bella then Anna
// compares equal to Anna, Bella.
QStringList namesIn(const std::vector<LineageRecord> &animals)
{
    QStringList names;
    for (const LineageRecord &animal : animals)
        names << animal.name;
    names.sort();
    return names;
}

// The folder is created first, so a test can drop a hand-made file into it before DatabaseBackup
// has written any snapshot there.
QString backupFile(const QString &databasePath, const QString &name)
{
    const QString folder = DatabaseBackup::backupFolderFor(databasePath);
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

// Every row must have an item in the column, because item(row, column) is dereferenced without a
// check.
QStringList columnTexts(QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

} // namespace

class TestBackups : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> _env;
    // The showDataFolder test reads the paths this fake records instead of opening anything.
    std::unique_ptr<FakePlatform> _platform;
    std::unique_ptr<RootView> _root;
    // QPointer turns null if the page is deleted together with the root, so a stale pointer is
    // never left behind.
    QPointer<SettingsPage> _page;

    // Each animal is female, with sireId and damId 0 and a fixed birth time; the id comes back
    // from the insert.
    Id addAnimal(const QString &name)
    {
        return _env->insert("INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId) "
                            "VALUES (?, 'f', '2020-05-06T00:00:00.000', 0, 0)",
                            {name});
    }
    // Deleting first leaves exactly one BreederSettings row, so the page has only that one to
    // load.
    void setBreeder(const QString &name)
    {
        _env->exec("DELETE FROM BreederSettings");
        _env->exec("INSERT INTO BreederSettings (breederName) VALUES (?)", {name});
    }
    // Reads the register through the same store the app uses and blocks on the task until its rows
    // arrive.
    QStringList registerNames() { return namesIn(awaitTask(LineageStore().readAll())); }

    // The settings screen with its details and its snapshots loaded.
    void openSettings()
    {
        _page = new SettingsPage(_env->services());
        // Both watches exist before setHome, so they are already in place when showing the page
        // starts its loads.
        OperationWatch loading(_page, "loadSettings");
        OperationWatch listing(_page, "loadSnapshots");
        _root->setHome(_page);
        QVERIFY(loading.waitFor());
        QVERIFY(listing.waitFor());
    }
    QTableWidget *table() const { return _page->findChild<QTableWidget *>("snapshotTable"); }
    QAbstractButton *restoreButton(int row) const
    {
        // The restore control is the widget placed in column 4 of the row, not an item.
        return qobject_cast<QAbstractButton *>(table()->cellWidget(row, 4));
    }

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        _platform = std::make_unique<FakePlatform>();
        _root = std::make_unique<RootView>();
        _root->resize(900, 900);
        _root->show();
    }
    void cleanup()
    {
        // The root, and with it the page built from the environment's services, goes before the
        // platform and the environment.
        _root.reset();
        _platform.reset();
        _env.reset();
    }

    // Newest first, each with its time, size, animals read from the file and what it was taken for.
    void listsTheSnapshotsNewestFirst()
    {
        addAnimal("Anna");
        DatabaseBackup backup(_env->databasePath());
        // A snapshot taken before an action shows as "Before import" in column 3, while
        // snapshotNow shows as "Taken by hand".
        backup.snapshotBefore("import", QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
        addAnimal("Bella");
        backup.snapshotNow(QDateTime(QDate(2026, 3, 4), QTime(17, 5)));
        // The file follows the snapshot naming pattern but holds no database, so its time and
        // reason still come from its name while its count reads "Unreadable".
        QFile unreadable(backupFile(_env->databasePath(), "pedigree-2026-03-01-080000-before-merge.db"));
        QVERIFY(unreadable.open(QIODevice::WriteOnly));
        unreadable.write("not a database");
        unreadable.close();

        openSettings();
        // The order follows the time in each name, not the order of creation: the unreadable file
        // was written last but is the oldest, so it is listed last.
        QCOMPARE(columnTexts(table(), 0), QStringList({"03/04/2026 17:05", "03/02/2026 09:30", "03/01/2026 08:00"}));
        // One animal is singular ("1 animal"), more are plural.
        QCOMPARE(columnTexts(table(), 2), QStringList({"2 animals", "1 animal", "Unreadable"}));
        QCOMPARE(columnTexts(table(), 3), QStringList({"Taken by hand", "Before import", "Before merge"}));
        // Column 1, the size, has text on every row, including the unreadable one.
        QVERIFY(!columnTexts(table(), 1).contains(QString()));
        QCOMPARE(restoreButton(0)->text(), QString("Restore…"));
        // The breeder's details stay first, as they were.
        QVERIFY(_page->findChild<QLineEdit *>("breederNameInput"));
    }

    void backUpNowAddsASnapshotToTheList()
    {
        addAnimal("Anna");
        openSettings();
        // No snapshot exists yet, so the table starts empty.
        QCOMPARE(table()->rowCount(), 0);
        MessageLog messages(_page);
        // The list is reloaded after the backup, so both operations are watched from before the
        // click.
        OperationWatch backingUp(_page, "backUpNow");
        OperationWatch listing(_page, "loadSnapshots");
        QTest::mouseClick(findButton(_page, "Back up now"), Qt::LeftButton);
        QVERIFY(backingUp.waitFor());
        QVERIFY(listing.waitFor());
        QCOMPARE(table()->rowCount(), 1);
        QCOMPARE(table()->item(0, 3)->text(), QString("Taken by hand"));
        QCOMPARE(table()->item(0, 2)->text(), QString("1 animal"));
        // The list on disk must agree with the table, and the message must name the path of that
        // one file.
        const QList<SnapshotEntry> entries = listSnapshots(_env->databasePath());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(messages.last(), "Backed up to: " + entries.front().path);
    }

    void showDataFolderOpensTheDocumentsFolder()
    {
        openSettings();
        OperationWatch showing(_page, "showDataFolder");
        QTest::mouseClick(findButton(_page, "Show data folder"), Qt::LeftButton);
        QVERIFY(showing.waitFor());
        // The fake opener records the path it was given, and that path must be the documents
        // folder.
        QCOMPARE(_platform->fileOpener->openedPaths, QStringList{_env->documentsPath()});
    }

    // After "Restore", the register, the breeder's details and the list are the snapshot's; the
    // register as it was is kept; whatever follows the register is told to read it again.
    void restoreGoesBackAfterConfirmation()
    {
        addAnimal("Anna");
        setBreeder("Old Kennel");
        // The snapshot captures Anna and "Old Kennel"; the changes after it are what the restore
        // must undo.
        const QString snapshot =
            DatabaseBackup(_env->databasePath()).snapshotNow(QDateTime(QDate(2026, 5, 1), QTime(8, 15)));
        addAnimal("Bella");
        setBreeder("New Kennel");
        openSettings();
        QCOMPARE(_page->findChild<QLineEdit *>("breederNameInput")->text(), QString("New Kennel"));
        // The spy is set up before the restore so it catches the change signal the restore sends.
        QSignalSpy changes(&_env->services().animalChanges(), &AnimalChanges::changed);
        MessageLog messages(_page);
        OperationWatch restoring(_page, "restoreSnapshot");
        OperationWatch loading(_page, "loadSettings");

        // Row 0 is the only snapshot, the one taken above.
        QTest::mouseClick(restoreButton(0), Qt::LeftButton);
        QTRY_VERIFY(visibleDialog("confirmDialog"));
        QCOMPARE(visibleDialog("confirmDialog")->findChild<QLabel *>("confirmMessage")->text(),
                 QString("Go back to the register as it was on 05/01/2026 08:15? The register as it is now is kept "
                         "as a snapshot first."));
        QVERIFY(findButton(visibleDialog("confirmDialog"), "Cancel"));
        QVERIFY(answerDialog("confirmDialog", "Restore"));
        QVERIFY(restoring.waitFor());

        QCOMPARE(registerNames(), QStringList{"Anna"});
        QVERIFY(loading.waitFor());
        QCOMPARE(_page->findChild<QLineEdit *>("breederNameInput")->text(), QString("Old Kennel"));
        QVERIFY(!changes.isEmpty());
        // The last change signal carries an empty list of ids rather than particular animals.
        QCOMPARE(changes.last().at(0).value<QList<Id>>(), QList<Id>());
        QCOMPARE(messages.last(), QString("Register restored from the snapshot of 05/01/2026 08:15"));
        // QTRY because the list is reloaded after the restore; the second row is the snapshot of
        // the register as it was just before the restore.
        QTRY_COMPARE(table()->rowCount(), 2);
        QCOMPARE(columnTexts(table(), 3).count("Before restore"), 1);
        // The path is only kept to show that the snapshot was taken; row 0 is used to pick it.
        Q_UNUSED(snapshot);
    }

    void cancelledRestoreChangesNothing()
    {
        addAnimal("Anna");
        DatabaseBackup(_env->databasePath()).snapshotNow(QDateTime::currentDateTime());
        addAnimal("Bella");
        openSettings();
        OperationWatch restoring(_page, "restoreSnapshot");
        QTest::mouseClick(restoreButton(0), Qt::LeftButton);
        QTRY_VERIFY(visibleDialog("confirmDialog"));
        QVERIFY(answerDialog("confirmDialog", "Cancel"));
        // The restore operation still ends when the answer is Cancel.
        QVERIFY(restoring.waitFor());
        QCOMPARE(registerNames(), QStringList({"Anna", "Bella"}));
        // Cancelling takes no extra "before restore" snapshot.
        QCOMPARE(listSnapshots(_env->databasePath()).size(), 1);
    }

    // A snapshot that fails its check is refused with the reason; the register file keeps every byte.
    void refusedSnapshotLeavesTheRegisterAsItWas_data()
    {
        // kind picks how the snapshot file is spoiled; reason is the text the error message must
        // contain, compared without regard to case.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged") << "damaged"
                                 << "damaged";
        QTest::newRow("empty") << "empty"
                               << "empty";
        QTest::newRow("from a newer Kinlark") << "newer"
                                              << "newer";
        QTest::newRow("not a Kinlark register") << "foreign"
                                                << "not a Kinlark register";
        QTest::newRow("deleted after listing") << "deleted"
                                               << "no longer there";
    }
    void refusedSnapshotLeavesTheRegisterAsItWas()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        addAnimal("Anna");
        // The fixed name lets the test find its row by the time shown in column 0.
        const QString snapshot = backupFile(_env->databasePath(), "pedigree-2026-02-03-101010.db");
        if (kind == "damaged" || kind == "newer" || kind == "deleted") {
            // Three kinds start from a copy of a real snapshot, which is then spoiled or, for
            // "deleted", removed later.
            QVERIFY(
                QFile::copy(DatabaseBackup(_env->databasePath()).snapshotNow(QDateTime::currentDateTime()), snapshot));
            if (kind == "damaged") {
                fillAnimals(snapshot, 400);
                overwriteAnimalsPage(snapshot);
            } else if (kind == "newer") {
                // The "newer" case only raises user_version in the copy.
                SQLite::Database(snapshot.toStdString(), SQLite::OPEN_READWRITE).exec("PRAGMA user_version = 2");
            }
        } else if (kind == "empty") {
            // Opening for writing and closing leaves a zero-length file.
            QFile file(snapshot);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // A valid SQLite file whose only table belongs to something else.
            SQLite::Database(snapshot.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
                .exec("CREATE TABLE Theirs (x)");
        }
        // Bella comes after the snapshot, so a wrong restore would be seen in the register.
        addAnimal("Bella");
        openSettings();
        const int row = int(columnTexts(table(), 0).indexOf("02/03/2026 10:10"));
        QVERIFY(row >= 0);
        // The file is removed after the list was loaded, so its row and button still exist.
        if (kind == "deleted")
            QVERIFY(QFile::remove(snapshot));
        // The bytes are taken just before the restore, after everything the test itself writes.
        const QByteArray before = fileBytes(_env->databasePath());
        MessageLog messages(_page);
        OperationWatch restoring(_page, "restoreSnapshot");

        QTest::mouseClick(restoreButton(row), Qt::LeftButton);
        QTRY_VERIFY(visibleDialog("confirmDialog"));
        QVERIFY(answerDialog("confirmDialog", "Restore"));
        QVERIFY(restoring.waitFor());

        QVERIFY2(messages.last().startsWith("Error restoring snapshot: "), qPrintable(messages.last()));
        QVERIFY2(messages.last().contains(reason, Qt::CaseInsensitive), qPrintable(messages.last()));
        QCOMPARE(fileBytes(_env->databasePath()), before);
        QCOMPARE(registerNames(), QStringList({"Anna", "Bella"}));
        // A refused snapshot causes no pre-restore snapshot to be kept.
        for (const SnapshotEntry &entry : listSnapshots(_env->databasePath()))
            QVERIFY(entry.kind != SnapshotKind::BeforeRestore);
    }
};

QTEST_MAIN(TestBackups)
#include "test_backups.moc"
