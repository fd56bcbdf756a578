#include "main.h"

#include "async/background.h"
#include "background_checks.h"
#include "database/database_backup.h"
#include "database/database_error.h"
#include "database/database_file.h"
#include "database/database_helper.h"
#include "my_app.h"
#include "platform/platform_services.h"
#include "services/app_services.h"
#include "startup_failure_view.h"
#include "toolkit/root_view.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QCoroFuture>
#include <QDir>
#include <QPointer>

#include <memory>

namespace kinlark {

namespace {

struct FailedFile
{
    // The database file's full path: in the documents folder, also when that folder could not be
    // created; empty when not even its path is known.
    QString path;
    bool folderUnavailable = false;
};

QCoro::Task<FailedFile> failedFile()
{
    QString folder;
    bool folderUnavailable = false;
    try {
        auto lookup = PlatformServices::instance().documentsFolder().path();
        folder = co_await lookup;
    } catch (const DocumentsFolderError &error) {
        folder = error.folder();
        folderUnavailable = true;
    } catch (...) {
        folderUnavailable = true;
    }
    co_return FailedFile{folder.isEmpty() ? QString() : QDir(folder).absoluteFilePath(DatabaseHelper::fileName),
                         folderUnavailable};
}

// The view of a register that cannot be used; a restore from it opens the register again.
StartupFailureView *failureView(const QPointer<RootView> &rootView, const QString &message, AppServices *services)
{
    auto *view = new StartupFailureView(message, services);
    if (services) {
        QObject::connect(view, &StartupFailureView::restored, rootView,
                         [rootView, services] { openRegister(rootView, services); });
    }
    return view;
}

} // namespace

QCoro::Task<> main()
{
    QPointer<RootView> rootView(RootView::current());
    auto &services = PlatformServices::instance();
    services.initialize();
    DatabaseHelper::instance().chooseEngine(DatabaseEngine::BackgroundWorker);
    // The services live as long as the application object, past every window and screen.
    auto *appServices = new AppServices(DatabaseHelper::instance(), qApp);
    auto opening = openRegister(rootView, appServices);
    co_await opening;
}

QCoro::Task<> openRegister(QPointer<RootView> rootView, AppServices *appServices)
{
    // The worker opens the database while this thread builds the home screen; the screen is
    // shown only once the database is open, and discarded unseen when it cannot be opened.
    auto opening = DatabaseHelper::instance().initDb();
    QPointer<MyApp> app(new MyApp(*appServices, rootView ? rootView->homeParent() : nullptr));
    app->hide();
    QString failure;
    int sqliteCode = 0;
    std::shared_ptr<Database> database;
    try {
        database = co_await opening;
    } catch (const DatabaseError &error) {
        failure = errorText(error);
        sqliteCode = error.sqliteCode();
    } catch (const std::exception &error) {
        failure = errorText(error);
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!rootView) {
        delete app; // already gone when it was built under the root view
        co_return;
    }
    if (failure.isEmpty()) {
        // What a killed snapshot or restore left behind goes before anything writes a snapshot.
        const QString databasePath = databaseFilePath(*database);
        auto cleaning = runInBackground([databasePath] { DatabaseBackup(databasePath).removeLeftovers(); });
        co_await cleaning;
        if (!rootView || !app)
            co_return;
        // After a restore from the damage report, the checks of the file before it go.
        qDeleteAll(rootView->findChildren<BackgroundChecks *>(QString(), Qt::FindDirectChildrenOnly));
        rootView->setHome(app);
        new BackgroundChecks(rootView, database, *appServices);
        co_return;
    }
    delete app;

    auto naming = failedFile();
    const FailedFile file = co_await naming;
    if (!rootView)
        co_return;
    applyTheme(*qApp, MyApp::seedColor);
    rootView->window()->setWindowTitle(MyApp::title);
    const auto kind = file.folderUnavailable ? StartupFailureView::Failure::FolderUnavailable
                                             : StartupFailureView::failureOf(sqliteCode);
    // A sound file another program holds is not replaced, and without a folder there are no snapshots.
    const bool mendedBySnapshot =
        kind == StartupFailureView::Failure::Damage || kind == StartupFailureView::Failure::Other;
    rootView->setHome(failureView(rootView, StartupFailureView::messageFor(file.path, failure, kind),
                                  mendedBySnapshot ? appServices : nullptr));
}

} // namespace kinlark
