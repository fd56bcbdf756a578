#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace kinlark {

class AppServices;
class SnapshotList;

// What the window shows when the database cannot be opened at start-up, or when damage is found
// in it while running: one message naming the file, the cause and where the snapshots are.
// Given the services, it also lists the snapshots with "Restore…", so a damaged or unreadable
// database is replaced from here; restored() then tells the entry to open the register again.
class StartupFailureView : public QWidget
{
    Q_OBJECT

public:
    explicit StartupFailureView(const QString &message, AppServices *services = nullptr, QWidget *parent = nullptr);

    QString message() const;
    // The snapshots offered, none when the failure is not mended by one.
    SnapshotList *snapshotList() const { return _snapshots; }

    // Why the database could not be opened, for the advice that fits: only damage is mended by a
    // snapshot; a file another program holds is sound and must not be replaced.
    enum class Failure { Damage, Locked, FolderUnavailable, Other };
    // The failure an error of the data store stands for, by SQLite's result code (0: not SQLite's).
    static Failure failureOf(int sqliteCode);

    // Kinlark could not open its database "<databasePath>": <cause>, then the advice for the
    // failure: for damage, where the snapshots are and that one is restored from the list below; for a lock, to close
    // the other program and start again; for another failure, where the snapshots are; nothing
    // more when the documents folder is unavailable. Only the cause when the path is not known.
    static QString messageFor(const QString &databasePath, const QString &cause, Failure failure);
    // Kinlark found damage in its database "<databasePath>": <cause>, then where the snapshots are.
    static QString damageMessageFor(const QString &databasePath, const QString &cause);

signals:
    // A snapshot became the register.
    void restored();

private:
    QLabel *_message;
    SnapshotList *_snapshots = nullptr;
};

} // namespace kinlark
