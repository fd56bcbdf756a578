#include "database/database_helper.h"
#include "main.h"
#include "my_app.h"
#include "my_home_page.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "startup_failure_view.h"
#include "support/fake_platform.h"
#include "toolkit/navigation_bar.h"
#include "toolkit/root_view.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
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

private:
    void useDocumentsFolder(const QString &path);

    std::unique_ptr<QTemporaryDir> _folder;
    std::unique_ptr<FakePlatform> _platform;
    std::unique_ptr<RootView> _rootView;
};

void TestStartup::init()
{
    _folder = std::make_unique<QTemporaryDir>();
    _platform = std::make_unique<FakePlatform>();
    _rootView = std::make_unique<RootView>();
    _rootView->resize(800, 600);
    _rootView->show();
    DatabaseHelper::instance().close();
}

void TestStartup::cleanup()
{
    _rootView.reset();
    DatabaseHelper::instance().close();
    _folder.reset();
}

void TestStartup::useDocumentsFolder(const QString &path)
{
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
    QTRY_VERIFY(qobject_cast<MyApp *>(_rootView->home()));
    QVERIFY(QFile::exists(database));
    QVERIFY(contentsOf(database).startsWith("SQLite format 3"));

    auto *app = qobject_cast<MyApp *>(_rootView->home());
    MyHomePage *home = app->homePage();
    QCOMPARE(home->selectedIndex(), 0);
    QCOMPARE(home->navigationBar()->selectedIndex(), 0);
    QCOMPARE(home->navigationBar()->button(0)->text(), QString("Animals"));
    QVERIFY(home->navigationBar()->button(0)->isChecked());
    QVERIFY(home->currentScreen()->isVisible());
    QCOMPARE(_rootView->window()->windowTitle(), QString("Kinlark"));
}

void TestStartup::unusableDatabaseIsReportedAndLeftUntouched_data()
{
    QTest::addColumn<bool>("documentsIsAFile");
    QTest::addColumn<QString>("cause");
    QTest::newRow("pedigree.db is not a database") << false << "file is not a database";
    QTest::newRow("documents folder is a file") << true << "cannot be created";
}

void TestStartup::unusableDatabaseIsReportedAndLeftUntouched()
{
    QFETCH(bool, documentsIsAFile);
    QFETCH(QString, cause);
    const QString documents = _folder->filePath("Documents");
    QString file;
    QString named;
    const QByteArray text = "Rex, Bella and Max\nnot a database at all\n";
    if (documentsIsAFile) {
        file = documents;
        named = "\"pedigree.db\"";
    } else {
        QVERIFY(QDir().mkpath(documents));
        file = QDir(documents).filePath("pedigree.db");
        named = "\"" + file + "\"";
    }
    writeFile(file, text);
    const QDateTime modified = QFileInfo(file).lastModified();
    useDocumentsFolder(documents);

    kinlark::main();

    QTRY_VERIFY(qobject_cast<StartupFailureView *>(_rootView->home()));
    const QString message = static_cast<StartupFailureView *>(_rootView->home())->message();
    QVERIFY2(message.startsWith("Kinlark could not open its database " + named + ": "), qPrintable(message));
    QVERIFY2(message.contains(cause), qPrintable(message));
    QCOMPARE(contentsOf(file), text);
    QCOMPARE(QFileInfo(file).lastModified(), modified);
    QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
