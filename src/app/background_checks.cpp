#include "background_checks.h"

#include "async/background.h"
#include "database/database_backup.h"
#include "database/database_error.h"
#include "database/database_file.h"
#include "main.h"
#include "services/app_services.h"
#include "startup_failure_view.h"
#include "toolkit/brief_message.h"
#include "toolkit/navigator.h"
#include "toolkit/page.h"
#include "toolkit/root_view.h"

#include <QApplication>
#include <QCoroFuture>
#include <QDate>
#include <QEvent>

namespace kinlark {

BackgroundChecks::BackgroundChecks(RootView *rootView, std::shared_ptr<Database> database, AppServices &services)
    : QObject(rootView), _rootView(rootView), _services(&services), _database(std::move(database))
{
    _watchDamage(_database);
    connect(&services, &AppServices::registerReopened, this, [this] { _watchReopenedRegister(); });
    rootView->installEventFilter(this);
}

void BackgroundChecks::_watchDamage(const std::shared_ptr<Database> &database)
{
    const QPointer<BackgroundChecks> checks(this);
    const QString path = databaseFilePath(*database);
    // Called on the thread that saw the damage; the report is shown from the event loop, by the
    // checks that still watch this register (those of a register restored over are gone).
    databaseDamage(*database).onDamage([checks, path](const QString &cause) {
        QMetaObject::invokeMethod(
            qApp,
            [checks, path, cause] {
                if (checks)
                    showDamage(checks->_rootView, path, cause, checks->_services);
            },
            Qt::QueuedConnection);
    });
}

QCoro::Task<> BackgroundChecks::_watchReopenedRegister()
{
    QPointer self(this);
    if (!_services)
        co_return;
    std::shared_ptr<Database> database;
    try {
        auto connecting = _services->databaseHelper().db();
        database = co_await connecting;
    } catch (const std::exception &) {
        // A register that cannot be opened is told by its next use.
        co_return;
    }
    // A refused restore may leave the same connection open: it is watched already.
    if (!self || database == _database)
        co_return;
    _database = database;
    _watchDamage(_database);
}

void BackgroundChecks::showDamage(RootView *rootView, const QString &databasePath, const QString &cause,
                                  AppServices *services)
{
    if (!rootView)
        return;
    if (Navigator *navigator = rootView->navigator()) {
        const QList<Page *> pages = navigator->pages();
        for (auto page = pages.crbegin(); page != pages.crend(); ++page)
            navigator->pop(*page);
    }
    auto *report = new StartupFailureView(StartupFailureView::damageMessageFor(databasePath, cause), services);
    if (services) {
        const QPointer<RootView> view(rootView);
        connect(report, &StartupFailureView::restored, rootView, [view, services] { openRegister(view, services); });
    }
    rootView->setHome(report);
}

bool BackgroundChecks::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the view is being destroyed it still sends events (a child removed),
    // and it is no RootView any more by then.
    if (!_started && event->type() == QEvent::Paint && watched == _rootView) {
        _started = true;
        _rootView->removeEventFilter(this);
        // Queued, so the first frame is finished before anything else starts.
        QMetaObject::invokeMethod(
            this, [this] { _run(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

QCoro::Task<> BackgroundChecks::_run()
{
    QPointer self(this);
    auto checking = _checkFile();
    const bool sound = co_await checking;
    if (!self)
        co_return;
    if (sound && databaseWasFoundEmpty(*_database)) {
        // Nothing to keep today: a snapshot of the new, empty file would only push a good old
        // one out of the rotation.
        auto telling = _tellOfEmptyFile();
        co_await telling;
        if (!self)
            co_return;
    } else if (sound) {
        auto snapshot = _writeSnapshot();
        co_await snapshot;
        if (!self)
            co_return;
    }
    _finished = true;
    emit finished();
}

QCoro::Task<bool> BackgroundChecks::_checkFile()
{
    QPointer self(this);
    const QString path = databaseFilePath(*_database);
    std::shared_ptr<Database> database = _database;
    auto checking = runInBackground([path] { return quickCheck(path); });
    try {
        const QString result = co_await checking;
        if (result == QStringLiteral("ok"))
            co_return true;
        databaseDamage(*database).report(result);
    } catch (const DatabaseError &error) {
        // A file that cannot be read at all is damaged; a busy one is checked next time.
        databaseDamage(*database).noteFailure(error.sqliteCode(), errorText(error));
    } catch (const std::exception &) {}
    co_return false;
}

QCoro::Task<> BackgroundChecks::_writeSnapshot()
{
    QPointer self(this);
    const QString path = databaseFilePath(*_database);
    auto writing = runInBackground([path] { return DatabaseBackup(path).run(QDate::currentDate()); });
    try {
        co_await writing;
    } catch (const SnapshotCleanupError &error) {
        // Today's snapshot is there; only an old one is left over.
        if (self)
            _showMessage(QStringLiteral("Old snapshot could not be removed: ") + errorText(error));
    } catch (const std::exception &error) {
        if (self)
            _showMessage(QStringLiteral("Backup failed: ") + errorText(error));
    }
}

QCoro::Task<> BackgroundChecks::_tellOfEmptyFile()
{
    QPointer self(this);
    const QString path = databaseFilePath(*_database);
    auto looking = runInBackground([path] { return DatabaseBackup(path).hasSnapshots(); });
    bool snapshots = false;
    try {
        snapshots = co_await looking;
    } catch (const std::exception &) {}
    if (self && snapshots)
        _showMessage(emptyFileMessageFor(path), emptyFileMessageDuration);
}

QString BackgroundChecks::emptyFileMessageFor(const QString &databasePath)
{
    return QStringLiteral("The database \"%1\" was empty, so Kinlark set it up as a new one. Snapshots of earlier "
                          "days are in \"%2\".")
        .arg(databasePath, DatabaseBackup::backupFolderFor(databasePath));
}

void BackgroundChecks::_showMessage(const QString &text, int durationMs)
{
    if (_rootView)
        _rootView->briefMessageHost()->showMessage(text, durationMs);
}

} // namespace kinlark
