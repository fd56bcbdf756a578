#pragma once

#include "database/database_error.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace kinlark {

// A snapshot that could not be made; what() says why.
class BackupError : public DatabaseError
{
public:
    explicit BackupError(const QString &message, int sqliteCode = 0) : DatabaseError(message.toStdString(), sqliteCode)
    {}
};

// Today's snapshot was written, but a snapshot the rotation no longer keeps could not be deleted;
// what() names the file with its full path and the system's reason.
class SnapshotCleanupError : public std::runtime_error
{
public:
    explicit SnapshotCleanupError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Daily snapshots of the database file: "Kinlark backups/pedigree-YYYY-MM-DD.db" beside it, in a
// folder of Kinlark's own, written with SQLite's online backup API from a read-only connection of
// their own, checked with PRAGMA integrity_check, then renamed into place. Only files in that
// folder named like snapshots are ever deleted, and only by the rotation after a good snapshot
// was written.
class DatabaseBackup
{
public:
    static constexpr int dailySnapshots = 7;
    static constexpr int weeklySnapshots = 4;
    static const QString folderName;

    explicit DatabaseBackup(QString databasePath);

    // The folder of the snapshots: "Kinlark backups" beside the database file, as a full path.
    QString folder() const;
    static QString backupFolderFor(const QString &databasePath);

    // Writes today's snapshot unless there is one of `today` already, or the database has not
    // changed since the newest earlier snapshot; a snapshot dated after `today` (written while the
    // clock was wrong) decides nothing. Then deletes the snapshots the rotation no longer keeps.
    // Returns the new snapshot's path, none when no snapshot was needed. Blocks; throws
    // BackupError when no snapshot was written, SnapshotCleanupError when it was but an old one
    // could not be deleted.
    std::optional<QString> run(QDate today);
    // Writes a snapshot now, whatever the day's snapshot holds, before an action that changes
    // much at once: "pedigree-YYYY-MM-DD-HHmmss-before-<action>.db". The rotation never deletes
    // it. Returns its path. Blocks; throws BackupError.
    QString snapshotBefore(const QString &action, const QDateTime &now);

    // Whether the folder holds any snapshot, daily or taken before an action.
    bool hasSnapshots() const;

    static QString snapshotName(QDate date);
    // The date of a snapshot's file name, none for any other name.
    static std::optional<QDate> snapshotDate(const QString &fileName);
    // Which snapshots the rotation keeps: the 7 newest, and of the older ones the newest of each
    // calendar week, for the 4 newest such weeks. The result is sorted newest first.
    static QList<QDate> snapshotsToKeep(QList<QDate> dates);

private:
    QList<QDate> existingSnapshots() const;
    bool databaseChangedSince(QDate snapshot) const;
    void writeSnapshot(const QString &target) const;
    void rotate() const;

    QString _databasePath;
};

// SQLite's quick_check of the file at `path` on a read-only connection of its own: "ok", or the
// first problem found. Throws DatabaseError when the file cannot be read at all.
QString quickCheck(const QString &path);

} // namespace kinlark
