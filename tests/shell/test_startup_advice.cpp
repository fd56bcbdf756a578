/*
 * Checks that the message shown when the database cannot be opened carries advice that fits the
 * cause. The data-driven test builds the message directly through StartupFailureView::failureOf
 * and messageFor for a range of SQLite result codes, and asserts which of three advice phrases it
 * holds and which it must not. The second test runs kinlark::main against a file that another
 * connection holds in an exclusive transaction and reads the message off the failure view.
 */
#include "database/database_helper.h"
#include "main.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "startup_failure_view.h"
#include "support/fake_platform.h"
#include "toolkit/root_view.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <memory>

using namespace kinlark;
using namespace kinlark::testing;

// The advice shown when the database cannot be opened fits the cause: copying a snapshot over the
// file only for damage.
class TestStartupAdvice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void adviceFitsTheCause_data();
    void adviceFitsTheCause();
    void databaseLockedByAnotherProgramIsNotAdvisedAway();

private:
    std::unique_ptr<QTemporaryDir> _folder;
    std::unique_ptr<FakePlatform> _platform;
    std::unique_ptr<RootView> _rootView;
};

void TestStartupAdvice::init()
{
    // Same setup as the startup tests; only the locked-file test calls main, so only it uses the
    // view and folder.
    _folder = std::make_unique<QTemporaryDir>();
    _platform = std::make_unique<FakePlatform>();
    _rootView = std::make_unique<RootView>();
    _rootView->resize(800, 600);
    _rootView->show();
    DatabaseHelper::instance().close();
}

void TestStartupAdvice::cleanup()
{
    _rootView.reset();
    DatabaseHelper::instance().close();
    _folder.reset();
}

void TestStartupAdvice::adviceFitsTheCause_data()
{
    // sqliteCode feeds failureOf; folderUnavailable bypasses it; advice must appear and each of
    // notAdvised must not.
    QTest::addColumn<int>("sqliteCode");
    QTest::addColumn<bool>("folderUnavailable");
    QTest::addColumn<QString>("advice");
    QTest::addColumn<QStringList>("notAdvised");

    const QString copy = "beside it in the list below";
    const QString kept = "Daily snapshots of the database are kept in";
    const QString close = "Close that program and start Kinlark again.";
    QTest::newRow("not a database") << SQLITE_NOTADB << false << copy << QStringList{close};
    QTest::newRow("damaged") << SQLITE_CORRUPT << false << copy << QStringList{close};
    // An extended code such as SQLITE_CORRUPT_INDEX is expected to map like its primary code
    // SQLITE_CORRUPT; the same holds for SQLITE_BUSY_RECOVERY below.
    QTest::newRow("damaged index (extended code)") << SQLITE_CORRUPT_INDEX << false << copy << QStringList{close};
    QTest::newRow("busy: another program writes") << SQLITE_BUSY << false << close << QStringList{copy, kept};
    QTest::newRow("locked: another connection holds a table")
        << SQLITE_LOCKED << false << close << QStringList{copy, kept};
    QTest::newRow("busy while recovering (extended code)")
        << SQLITE_BUSY_RECOVERY << false << close << QStringList{copy, kept};
    QTest::newRow("cannot open the file") << SQLITE_CANTOPEN << false << kept << QStringList{copy, close};
    // 0 means no SQLite code at all, the case of a file written by a newer version.
    QTest::newRow("newer version (no SQLite code)") << 0 << false << kept << QStringList{copy, close};
    // The advice is an empty string, which QString::contains always finds, so this row checks only
    // that all three phrases are absent.
    QTest::newRow("documents folder cannot be created") << 0 << true << QString() << QStringList{copy, kept, close};
}

void TestStartupAdvice::adviceFitsTheCause()
{
    QFETCH(int, sqliteCode);
    QFETCH(bool, folderUnavailable);
    QFETCH(QString, advice);
    QFETCH(QStringList, notAdvised);
    // Used only as text in the message; no file is touched.
    const QString database = "/home/breeder/Documents/pedigree.db";
    const auto failure =
        folderUnavailable ? StartupFailureView::Failure::FolderUnavailable : StartupFailureView::failureOf(sqliteCode);
    const QString message = StartupFailureView::messageFor(database, "the cause", failure);
    QVERIFY2(message.startsWith("Kinlark could not open its database \"" + database + "\": the cause"),
             qPrintable(message));
    QVERIFY2(message.contains(advice), qPrintable(message));
    for (const QString &text : notAdvised)
        QVERIFY2(!message.contains(text), qPrintable(message));
}

// A sound file that another program holds is named as such, and nothing suggests replacing it.
void TestStartupAdvice::databaseLockedByAnotherProgramIsNotAdvisedAway()
{
    const QString documents = _folder->filePath("Documents");
    const QString file = QDir(documents).filePath("pedigree.db");
    QVERIFY(QDir().mkpath(documents));
    // A second connection creates the file with a table and then holds an exclusive transaction,
    // so a start that opens the file cannot read it.
    SQLite::Database other(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    other.exec("CREATE TABLE Theirs (x)");
    other.exec("BEGIN EXCLUSIVE");
    PlatformServices::instance().setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(documents));

    kinlark::main();

    // Kinlark waits a few seconds for the other program before it gives up.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<StartupFailureView *>(_rootView->home()), 30000);
    const QString message = static_cast<StartupFailureView *>(_rootView->home())->message();
    QVERIFY2(message.contains("Another program is using the database. Close that program and start Kinlark again."),
             qPrintable(message));
    QVERIFY2(!message.contains("beside it in the list below"), qPrintable(message));
    // Ends the transaction before the connection is destroyed at the end of the test.
    other.exec("ROLLBACK");
}

QTEST_MAIN(TestStartupAdvice)
#include "test_startup_advice.moc"
