#include "background_checks.h"
#include "database/database_backup.h"
#include "database/database_file.h"
#include "database/database_helper.h"
#include "database/lineage_store.h"
#include "database/snapshot_catalogue.h"
#include "main.h"
#include "my_app.h"
#include "pages/parts/snapshot_list.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "services/app_services.h"
#include "startup_failure_view.h"
#include "support/await_task.h"
#include "support/damaged_database.h"
#include "support/fake_platform.h"
#include "support/operation_watch.h"
#include "support/screen_driver.h"
#include "toolkit/root_view.h"

#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <SQLiteCpp/Database.h>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

QStringList registerNames()
{
    QStringList names;
    for (const LineageRecord &animal : awaitTask(LineageStore().readAll()))
        names << animal.name;
    names.sort();
    return names;
}

} // namespace

// A register that cannot be used is mended from the window that says so: the snapshots are listed
// there, and a restore opens the register and shows the home screen.
class TestStartupRestore : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _folder;
    std::unique_ptr<FakePlatform> _platform;
    std::unique_ptr<RootView> _rootView;
    QString _database;

    // The services of the latest start (each start makes its own, owned by the application).
    static AppServices *latestServices()
    {
        const QList<AppServices *> services = qApp->findChildren<AppServices *>(QString(), Qt::FindDirectChildrenOnly);
        return services.isEmpty() ? nullptr : services.last();
    }
    // Restores the only snapshot listed in the failure view.
    void restoreFromTheFailureView()
    {
        QTRY_VERIFY(qobject_cast<StartupFailureView *>(_rootView->home()));
        auto *view = static_cast<StartupFailureView *>(_rootView->home());
        QVERIFY(view->snapshotList());
        auto *table = view->findChild<QTableWidget *>("snapshotTable");
        QTRY_COMPARE(table->rowCount(), 1);
        QTest::mouseClick(qobject_cast<QAbstractButton *>(table->cellWidget(0, 4)), Qt::LeftButton);
        QTRY_VERIFY(visibleDialog("confirmDialog"));
        QVERIFY(answerDialog("confirmDialog", "Restore"));
        QTRY_VERIFY(qobject_cast<MyApp *>(_rootView->home()));
    }

private slots:
    void init()
    {
        _folder = std::make_unique<QTemporaryDir>();
        _platform = std::make_unique<FakePlatform>();
        _rootView = std::make_unique<RootView>();
        _rootView->resize(800, 600);
        _rootView->show();
        DatabaseHelper::instance().close();
        const QString documents = _folder->filePath("Documents");
        _database = QDir(documents).filePath("pedigree.db");
        PlatformServices::instance().setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(documents));
        DatabaseHelper::instance().chooseEngine(DatabaseEngine::BackgroundWorker);
        // Opened and closed through the helper, so that the next start opens the file afresh.
        awaitTask(DatabaseHelper::instance().db());
        DatabaseHelper::instance().close();
        SQLite::Database(_database.toStdString(), SQLite::OPEN_READWRITE)
            .exec("INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId) "
                  "VALUES ('Anna', 'f', '2020-01-01T00:00:00.000', 0, 0)");
        DatabaseBackup(_database).snapshotNow(QDateTime(QDate(2026, 1, 2), QTime(10, 0)));
    }
    void cleanup()
    {
        _rootView.reset();
        DatabaseHelper::instance().close();
        _folder.reset();
    }

    // A file that is no database at all cannot be opened: the snapshot goes over it from the view.
    void unreadableRegisterAtStartIsRestored()
    {
        QFile file(_database);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(8192, 'x'));
        file.close();

        kinlark::main();
        restoreFromTheFailureView();

        QCOMPARE(registerNames(), QStringList{"Anna"});
    }

    // Damage found after the start: the report lists the snapshots too.
    void damageFoundWhileRunningIsRestored()
    {
        fillAnimals(_database, 400);
        overwriteAnimalsPage(_database);

        kinlark::main();
        restoreFromTheFailureView();

        QCOMPARE(registerNames(), QStringList{"Anna"});
    }

    // After a restore the register's connection is a new one: damage found on it is still reported.
    void damageOnTheRestoredRegisterIsReported()
    {
        const QString snapshot = listSnapshots(_database).value(0).path;
        kinlark::main();
        QTRY_VERIFY(qobject_cast<MyApp *>(_rootView->home()));
        AppServices *services = latestServices();
        QVERIFY(services);
        awaitTask(services->restoreSnapshot(snapshot));
        QTRY_VERIFY(qobject_cast<MyApp *>(_rootView->home()));

        auto database = awaitTask(DatabaseHelper::instance().db());
        databaseDamage(*database).report("damage planted by the test");

        QTRY_VERIFY(qobject_cast<StartupFailureView *>(_rootView->home()));
        QVERIFY(static_cast<StartupFailureView *>(_rootView->home())->message().contains("damage planted by the test"));
    }
};

QTEST_MAIN(TestStartupRestore)
#include "test_startup_restore.moc"
