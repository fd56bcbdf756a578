/*
 * Runs kinlark::main() against a documents folder built fresh for each test and checks what the
 * root view ends up holding: the home page once the database opens, a failure view whose message
 * names the file, the cause and the fitting advice, or brief messages about snapshots. Each test
 * lays out files on disk first, points the platform's documents folder at them, calls main, and
 * then waits with the QTRY_ macros, since the database answers from a worker. init and cleanup
 * rebuild the temporary folder, fake platform and root view, and close the shared DatabaseHelper
 * at both ends so no connection carries over between tests. Many tests compare bytes, modification
 * times or folder listings before and after, to prove a start left the user's files as they were.
 */
#include "background_checks.h"
#include "database/animal_store.h"
#include "database/database_error.h"
#include "database/database_helper.h"
#include "main.h"
#include "my_app.h"
#include "my_home_page.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "startup_failure_view.h"
#include "support/await_task.h"
#include "support/damaged_database.h"
#include "support/fake_platform.h"
#include "support/undeletable_file.h"
#include "toolkit/brief_message.h"
#include "toolkit/navigation_bar.h"
#include "toolkit/root_view.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <SQLiteCpp/Database.h>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so writeFile(path, {}) leaves a zero-byte file. A failed QVERIFY returns
// from this helper only and records the failure; the caller goes on.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Only builds the path; the folder is not created here.
QString backupsOf(const QString &documents)
{
    return QDir(documents).filePath("Kinlark backups");
}

// For 2026-01-01 this gives "pedigree-2026-01-01.db", the same name the unusable-database test
// writes by hand.
QString snapshotName(QDate date)
{
    return "pedigree-" + date.toString("yyyy-MM-dd") + ".db";
}

} // namespace

// Starts the application's entry in a root view over a documents folder of the test's own.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartShowsAnimalsOnlyOnceTheDatabaseExists();
    void unusableDatabaseIsReportedAndLeftUntouched_data();
    void unusableDatabaseIsReportedAndLeftUntouched();
    void emptyDatabaseFileGetsTheSchema_data();
    void emptyDatabaseFileGetsTheSchema();
    void snapshotIsWrittenAfterTheFirstPaint();
    void leftoversOfKilledSnapshotsGoAtTheNextStart();
    void failedSnapshotShowsOneMessage();
    void oldSnapshotThatCannotBeDeletedIsNoFailedBackup();
    void damageFoundWhileRunningIsShownAndStopsWrites();
    void damageMetByTheAnimalsListIsShownAndStopsWrites();

private:
    void useDocumentsFolder(const QString &path);

    std::unique_ptr<QTemporaryDir> _folder;
    std::unique_ptr<FakePlatform> _platform;
    std::unique_ptr<RootView> _rootView;
};

// The view is shown so the window gets painted, because the snapshot and damage checks run after
// the first paint; the last test relies on a view that is never shown.
void TestStartup::init()
{
    _folder = std::make_unique<QTemporaryDir>();
    _platform = std::make_unique<FakePlatform>();
    _rootView = std::make_unique<RootView>();
    _rootView->resize(800, 600);
    _rootView->show();
    // Closes any connection left by an earlier test, so the next main() opens the file afresh.
    DatabaseHelper::instance().close();
}

void TestStartup::cleanup()
{
    // The views go first, then the connection, and only then the temporary folder, so no open
    // database is left inside it when the folder is removed.
    _rootView.reset();
    DatabaseHelper::instance().close();
    _folder.reset();
}

void TestStartup::useDocumentsFolder(const QString &path)
{
    // The path need not exist yet; the first-start test leaves Documents uncreated for main to
    // make.
    PlatformServices::instance().setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(path));
}

void TestStartup::firstStartShowsAnimalsOnlyOnceTheDatabaseExists()
{
    const QString documents = _folder->filePath("Documents");
    const QString database = QDir(documents).filePath("pedigree.db");
    useDocumentsFolder(documents);

    kinlark::main();

    // The database opens on its worker; until the answer arrives nothing is shown.
    QVERIFY(!_rootView->home());
    // The wait is needed because the assertion just above shows nothing is set synchronously.
    QTRY_VERIFY(qobject_cast<MyApp *>(_rootView->home()));
    QVERIFY(QFile::exists(database));
    // The header check proves a real SQLite file was written, not merely an empty one.
    QVERIFY(contentsOf(database).startsWith("SQLite format 3"));

    auto *app = qobject_cast<MyApp *>(_rootView->home());
    MyHomePage *home = app->homePage();
    // The home page opens on its first tab, the Animals one, with that bar button checked.
    QCOMPARE(home->selectedIndex(), 0);
    QCOMPARE(home->navigationBar()->selectedIndex(), 0);
    QCOMPARE(home->navigationBar()->button(0)->text(), QString("Animals"));
    QVERIFY(home->navigationBar()->button(0)->isChecked());
    QVERIFY(home->currentScreen()->isVisible());
    QCOMPARE(_rootView->window()->windowTitle(), QString("Kinlark"));
}

void TestStartup::unusableDatabaseIsReportedAndLeftUntouched_data()
{
    // kind selects the file layout built below; cause is a substring the message must contain.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    // Only damage is mended by copying a snapshot over the file.
    QTest::addColumn<bool>("snapshotAdvice");
    QTest::newRow("pedigree.db is not a database") << "text"
                                                   << "file is not a database" << true;
    // Documents itself is a regular file, so no folder can be made under it.
    QTest::newRow("documents folder is a file") << "documents is a file"
                                                << "cannot be created: Not a directory" << false;
    // user_version 2 is above the 1 that a freshly set-up file gets in the empty-file test.
    QTest::newRow("pedigree.db of a newer version") << "newer"
                                                    << "newer version of Kinlark" << false;
    // A subfolder makes pedigree.db a non-empty directory.
    QTest::newRow("pedigree.db is a folder") << "folder"
                                             << "unable to open database file" << false;
}

void TestStartup::unusableDatabaseIsReportedAndLeftUntouched()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    QFETCH(bool, snapshotAdvice);
    const QString documents = _folder->filePath("Documents");
    // Not const: for the documents-is-a-file row it is pointed at the blocking file instead.
    QString file = QDir(documents).filePath("pedigree.db");
    // Every path in the message is a full one, also when the documents folder cannot be made.
    const QString named = "\"" + file + "\"";
    const QString snapshot = QDir(backupsOf(documents)).filePath("pedigree-2026-01-01.db");
    if (kind == "documents is a file") {
        file = documents;
        writeFile(file, "Rex, Bella and Max\nnot a database at all\n");
    } else {
        // A good snapshot from an earlier day must not be replaced by anything.
        QVERIFY(QDir().mkpath(backupsOf(documents)));
        writeFile(snapshot, "a good snapshot");
        if (kind == "text")
            writeFile(file, "Rex, Bella and Max\nnot a database at all\n");
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(QDir(file).filePath("inside")));
        else if (kind == "newer")
            SQLite::Database(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
                .exec("PRAGMA user_version = 2");
    }
    // Bytes and modification time are taken after setup so that any write by the start shows up
    // below.
    const QByteArray before = contentsOf(file);
    const QDateTime modified = QFileInfo(file).lastModified();
    useDocumentsFolder(documents);

    kinlark::main();

    QTRY_VERIFY(qobject_cast<StartupFailureView *>(_rootView->home()));
    const QString message = static_cast<StartupFailureView *>(_rootView->home())->message();
    QVERIFY2(message.startsWith("Kinlark could not open its database " + named + ": "), qPrintable(message));
    QVERIFY2(message.contains(cause), qPrintable(message));
    // A documents folder that cannot be made holds no snapshots to name.
    QCOMPARE(message.contains("kept in \"" + backupsOf(documents) + "\""), kind != "documents is a file");
    QCOMPARE(message.contains("beside it in the list below"), snapshotAdvice);
    QCOMPARE(contentsOf(file), before);
    QCOMPARE(QFileInfo(file).lastModified(), modified);
    // Counts files, hidden ones included, in the folder that holds the checked path: for text and
    // newer Documents must hold only pedigree.db (1), with no journal beside it; for folder it
    // holds none (0); for documents-is-a-file the temporary root holds only that file (1).
    QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden).size(),
             QFileInfo(file).isFile() ? 1 : 0);
    if (kind != "documents is a file") {
        // The backups folder survives, and its listing is exactly the old snapshot: no copy of the
        // unusable file is added.
        QCOMPARE(QDir(documents).entryList({"Kinlark backups"}, QDir::Dirs).size(), 1);
        QCOMPARE(QDir(backupsOf(documents)).entryList(QDir::Files), QStringList{"pedigree-2026-01-01.db"});
        QCOMPARE(contentsOf(snapshot), QByteArray("a good snapshot"));
    }
}

void TestStartup::emptyDatabaseFileGetsTheSchema_data()
{
    // The row toggles whether a snapshot of an earlier day exists.
    QTest::addColumn<bool>("snapshots");
    QTest::newRow("with snapshots: one message says where they are") << true;
    QTest::newRow("without snapshots: nothing to say") << false;
}

// A zero-byte pedigree.db holds nothing to protect: it gets the schema as a new file, the home
// screen shows, and when there are snapshots one message says the file was empty and where they
// are. No snapshot of the new, empty file is written that day.
void TestStartup::emptyDatabaseFileGetsTheSchema()
{
    QFETCH(bool, snapshots);
    const QString documents = _folder->filePath("Documents");
    const QString database = QDir(documents).filePath("pedigree.db");
    QVERIFY(QDir().mkpath(backupsOf(documents)));
    writeFile(database, {});
    // Three days back, so it never carries today's name and cannot be confused with a snapshot
    // written by this start.
    const QString earlier = QDir(backupsOf(documents)).filePath(snapshotName(QDate::currentDate().addDays(-3)));
    if (snapshots)
        writeFile(earlier, "a good snapshot");
    useDocumentsFolder(documents);
    // The spy is attached before main so a message shown during startup is caught.
    QSignalSpy messages(_rootView->briefMessageHost(), &BriefMessageHost::messageShown);

    kinlark::main();

    QTRY_VERIFY(qobject_cast<MyApp *>(_rootView->home()));
    BackgroundChecks *checks = nullptr;
    // Waits until the background checks finish, so the message count and snapshot listing below
    // are final rather than not yet written.
    QTRY_VERIFY((checks = _rootView->findChild<BackgroundChecks *>()) && checks->isFinished());
    QVERIFY(contentsOf(database).startsWith("SQLite format 3"));
    SQLite::Database opened(database.toStdString(), SQLite::OPEN_READONLY);
    QVERIFY(opened.tableExists("Animals"));
    // 1 is the schema version the start sets on a new file.
    QCOMPARE(opened.execAndGet("PRAGMA user_version").getInt(), 1);
    if (snapshots) {
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.front().front().toString(),
                 "The database \"" + database
                     + "\" was empty, so Kinlark set it up as a new one. Snapshots of earlier days are in \""
                     + backupsOf(documents) + "\".");
        // Only the earlier snapshot: the freshly set-up file got no snapshot of its own.
        QCOMPARE(QDir(backupsOf(documents)).entryList(QDir::Files), QStringList{QFileInfo(earlier).fileName()});
    } else {
        QCOMPARE(messages.count(), 0);
        // Without earlier snapshots the backups folder still exists but stays empty.
        QVERIFY(QDir(backupsOf(documents)).entryList(QDir::Files).isEmpty());
    }
}

void TestStartup::snapshotIsWrittenAfterTheFirstPaint()
{
    const QString documents = _folder->filePath("Documents");
    useDocumentsFolder(documents);

    kinlark::main();

    QTRY_VERIFY(qobject_cast<MyApp *>(_rootView->home()));
    // The checks object is a child of the root view; finding it is the only way to wait on it.
    auto *checks = _rootView->findChild<BackgroundChecks *>();
    QVERIFY(checks);
    QTRY_VERIFY(checks->isFinished());
    // Named by today's date, the day main ran.
    const QString snapshot = QDir(backupsOf(documents)).filePath(snapshotName(QDate::currentDate()));
    QVERIFY(contentsOf(snapshot).startsWith("SQLite format 3"));
    // Writing the snapshot does not replace the home page.
    QVERIFY(qobject_cast<MyApp *>(_rootView->home()));
}

// A kill while a snapshot or a restore was written leaves files of Kinlark's own; the next start
// removes them before the window shows, and nothing else.
void TestStartup::leftoversOfKilledSnapshotsGoAtTheNextStart()
{
    const QString documents = _folder->filePath("Documents");
    useDocumentsFolder(documents);
    QVERIFY(QDir().mkpath(backupsOf(documents)));
    // Both leftovers carry the pedigree- prefix; notes.partial does not and must survive, so the
    // expected listing under the "*.partial*" filter below, which matches all three, shows that
    // only Kinlark's own were removed.
    const QStringList leftovers{"pedigree-2026-12-01-101010-before-import.db.partial",
                                "pedigree-2026-12-01-101010-before-import.db.partial-journal"};
    for (const QString &name : leftovers + QStringList{"notes.partial"})
        writeFile(QDir(backupsOf(documents)).filePath(name), "x");
    // A leftover of a killed restore, beside the database rather than in the backups folder.
    writeFile(QDir(documents).filePath("pedigree.db.restoring"), "x");

    kinlark::main();

    QTRY_VERIFY(qobject_cast<MyApp *>(_rootView->home()));
    auto *checks = _rootView->findChild<BackgroundChecks *>();
    QVERIFY(checks);
    QTRY_VERIFY(checks->isFinished());
    QCOMPARE(QDir(backupsOf(documents)).entryList({"*.partial*"}, QDir::Files), QStringList{"notes.partial"});
    QVERIFY(!QFile::exists(QDir(documents).filePath("pedigree.db.restoring")));
}

void TestStartup::failedSnapshotShowsOneMessage()
{
    const QString documents = _folder->filePath("Documents");
    QVERIFY(QDir().mkpath(documents));
    // A regular file where the backups folder belongs makes creating that folder fail.
    writeFile(backupsOf(documents), "a file where the folder belongs");
    useDocumentsFolder(documents);
    QSignalSpy messages(_rootView->briefMessageHost(), &BriefMessageHost::messageShown);

    kinlark::main();

    // QTRY_COMPARE waits until the first message arrives, and then fails if more than one has
    // come.
    QTRY_COMPARE(messages.count(), 1);
    QCOMPARE(messages.front().front().toString(),
             "Backup failed: cannot create the folder \"" + backupsOf(documents) + "\": Not a directory");
    // The failed backup leaves the home page in place.
    QVERIFY(qobject_cast<MyApp *>(_rootView->home()));
    // The file in the way is neither removed nor replaced.
    QCOMPARE(contentsOf(backupsOf(documents)), QByteArray("a file where the folder belongs"));
}

// Today's snapshot is written; an old one the rotation drops but cannot delete is reported as
// such, with its full path and the reason, not as a failed backup.
void TestStartup::oldSnapshotThatCannotBeDeletedIsNoFailedBackup()
{
    const QString documents = _folder->filePath("Documents");
    const QString backups = backupsOf(documents);
    QVERIFY(QDir().mkpath(backups));
    const QDate today = QDate::currentDate();
    // Forty empty snapshots, one for each of the forty days before today, so that the test expects
    // the rotation to drop the oldest, dated 40 days back, once today's is written.
    for (int back = 1; back <= 40; ++back) {
        QFile file(QDir(backups).filePath(snapshotName(today.addDays(-back))));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    const QString stuck = QDir(backups).filePath(snapshotName(today.addDays(-40)));
    const UndeletableFile undeletable(stuck);
    // UndeletableFile reports whether it could set the attribute; without it the deletion would
    // succeed and nothing could be checked.
    if (!undeletable.isSet())
        QSKIP("the immutable attribute needs root and a file system that keeps it");
    useDocumentsFolder(documents);
    QSignalSpy messages(_rootView->briefMessageHost(), &BriefMessageHost::messageShown);

    kinlark::main();

    QTRY_COMPARE(messages.count(), 1);
    QCOMPARE(messages.front().front().toString(),
             "Old snapshot could not be removed: \"" + stuck + "\": Operation not permitted");
    // Today's snapshot is there even though the rotation met an error.
    QVERIFY(QFileInfo(QDir(backups).filePath(snapshotName(today))).isFile());
    QVERIFY(QFile::exists(stuck));
}

// One overwritten data page: the file opens, the check after the first paint finds the damage,
// the window shows it, and whatever is tried afterwards writes nothing to the file.
void TestStartup::damageFoundWhileRunningIsShownAndStopsWrites()
{
    const QString documents = _folder->filePath("Documents");
    const QString database = QDir(documents).filePath("pedigree.db");
    useDocumentsFolder(documents);
    kinlark::main();
    QTRY_VERIFY(qobject_cast<MyApp *>(_rootView->home()));
    BackgroundChecks *checks = nullptr;
    QTRY_VERIFY((checks = _rootView->findChild<BackgroundChecks *>()) && checks->isFinished());
    // Clearing the home and closing the helper releases the file so it can be damaged by hand and
    // reopened by the second main().
    _rootView->setHome(nullptr);
    DatabaseHelper::instance().close();
    DatabaseHelper::instance().chooseEngine(DatabaseEngine::BackgroundWorker);
    fillAnimals(database, 400);
    overwriteAnimalsPage(database);
    // The damaged bytes and the snapshot listing are kept to prove that, once damage is found,
    // neither the file nor the backups change.
    const QByteArray damaged = contentsOf(database);
    const QStringList snapshots = QDir(backupsOf(documents)).entryList(QDir::Files);

    kinlark::main();

    QTRY_VERIFY(qobject_cast<StartupFailureView *>(_rootView->home()));
    const QString message = static_cast<StartupFailureView *>(_rootView->home())->message();
    QVERIFY2(message.startsWith("Kinlark found damage in its database \"" + database + "\": "), qPrintable(message));
    QVERIFY2(message.contains("kept in \"" + backupsOf(documents) + "\""), qPrintable(message));
    // Both a write and a read through the helper must throw after the damage is reported.
    QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(DatabaseHelper::instance().insertRecord(saanen())));
    QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(DatabaseHelper::instance().queryAllRecords("Breeds")));
    QCOMPARE(contentsOf(database), damaged);
    QCOMPARE(QDir(backupsOf(documents)).entryList(QDir::Files), snapshots);
}

// One damaged leaf page in the middle of Animals: opening the file, reading one animal and adding
// one do not meet it; the animals list's read of the whole table does. The window is never painted,
// so the check after the first paint does not run: the list's read alone must find the damage.
void TestStartup::damageMetByTheAnimalsListIsShownAndStopsWrites()
{
    const QString documents = _folder->filePath("Documents");
    const QString database = QDir(documents).filePath("pedigree.db");
    useDocumentsFolder(documents);
    DatabaseHelper::instance().chooseEngine(DatabaseEngine::BackgroundWorker);
    // The schema is created through the helper directly, not by main, so no window ever shows it.
    awaitTask(DatabaseHelper::instance().initDb());
    DatabaseHelper::instance().close();
    fillAnimals(database, 400);
    overwriteAnimalsLeafPage(database);
    const QByteArray damaged = contentsOf(database);
    // Replaces the view shown in init with one that is never shown, so no first paint happens.
    _rootView = std::make_unique<RootView>();
    _rootView->resize(800, 600);

    kinlark::main();

    QTRY_VERIFY(qobject_cast<StartupFailureView *>(_rootView->home()));
    const QString message = static_cast<StartupFailureView *>(_rootView->home())->message();
    QVERIFY2(message.startsWith("Kinlark found damage in its database \"" + database + "\": "), qPrintable(message));
    Animal animal;
    animal.name = "Nova";
    animal.sex = "f";
    try {
        AnimalChanges changes;
        // The save must fail with a DatabaseError naming damage; reaching the next line means the
        // write went through.
        awaitTask(AnimalStore(changes).saveAnimal({animal, std::nullopt}));
        QFAIL("the animal was saved into the damaged file");
    } catch (const DatabaseError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains("the database file is damaged"), error.what());
    }
    // The refused save left the file byte for byte as damaged.
    QCOMPARE(contentsOf(database), damaged);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
