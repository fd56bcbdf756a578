#pragma once

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <memory>

namespace kinlark {

class AppServices;
class Database;
class RootView;

// What runs once the window has painted its first frame: a quick check of the database file,
// then, when the file is sound, today's snapshot. Both run on a pool thread with read-only
// connections of their own, so they delay neither the first paint nor the database worker
// (a save waits at most for one short backup step). Damage, whether found here or by any
// statement, replaces the window's content with the damage report; a failed snapshot shows
// "Backup failed: " and its reason, an old snapshot that could not be deleted "Old snapshot could
// not be removed: " and why. A database file found empty (and set up afresh) gets no snapshot
// that day; when snapshots exist, one message says so and where they are.
class BackgroundChecks : public QObject
{
    Q_OBJECT

public:
    // Owned by `rootView`; watches it for its first paint. Damage is watched on the connection the
    // register has open: `database`, and after a restore (`services` reopened it) the new one.
    BackgroundChecks(RootView *rootView, std::shared_ptr<Database> database, AppServices &services);

    // Shows the damage report for `databasePath` in `rootView`, closing every page on it, with the
    // snapshots to go back to.
    static void showDamage(RootView *rootView, const QString &databasePath, const QString &cause,
                           AppServices *services);

    // Whether both checks have ended.
    bool isFinished() const { return _finished; }

    // The message shown once when the database file was found empty and snapshots exist.
    static QString emptyFileMessageFor(const QString &databasePath);
    static constexpr int emptyFileMessageDuration = 10000;

signals:
    // Both checks have ended (for tests).
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _watchDamage(const std::shared_ptr<Database> &database);
    QCoro::Task<> _watchReopenedRegister();
    QCoro::Task<> _run();
    QCoro::Task<bool> _checkFile();
    QCoro::Task<> _writeSnapshot();
    QCoro::Task<> _tellOfEmptyFile();
    void _showMessage(const QString &text, int durationMs = 4000);

    QPointer<RootView> _rootView;
    QPointer<AppServices> _services;
    std::shared_ptr<Database> _database;
    bool _started = false;
    bool _finished = false;
};

} // namespace kinlark
