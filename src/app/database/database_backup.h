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
    // clock was wrong) decides nothing. Then deletes the snapshots the rotation no longer keeps
    // (see SnapshotName: days are counted, the snapshots taken by hand belong to their day, and
    // a snapshot dated after `today` is neither deleted nor counted).
    // Returns the new snapshot's path, none when no snapshot was needed. Blocks; throws
    // BackupError when no snapshot was written, SnapshotCleanupError when it was but an old one
    // could not be deleted.
    std::optional<QString> run(QDate today);
    // Writes a snapshot now, whatever the day's snapshot holds, before an action that changes
    // much at once: "pedigree-YYYY-MM-DD-HHmmss-before-<action>.db". The rotation never deletes
    // it. Returns its path. Blocks; throws BackupError.
    QString snapshotBefore(const QString &action, const QDateTime &now);
    // "Back up now": a snapshot written at once, "pedigree-YYYY-MM-DD-HHmmss.db". The rotation
    // treats it as part of its day, so it never makes the rotation drop a day it keeps. Returns
    // its path. Blocks; throws BackupError.
    QString snapshotNow(const QDateTime &now);
    // Keeps the database file's bytes as they are under the name snapshotBefore gives, for a file
    // the online backup cannot read (a damaged one that is about to be replaced). Written under
    // a temporary name, synced, then renamed. Returns its path. Blocks; throws BackupError.
    QString copyBefore(const QString &action, const QDateTime &now);

    // Removes what a process ended while writing left behind: Kinlark's own partial snapshots
    // ("<snapshot name>.partial" and its "-journal") and an interrupted restore's copy beside the
    // database. Call it at start, before anything writes a snapshot. Best effort: a file that
    // cannot be removed stays, and the next start tries again.
    void removeLeftovers() const;
    // The name a restored snapshot is copied to beside the database before it replaces it.
    static QString restoringPathFor(const QString &databasePath);

    // Whether the folder holds any snapshot, daily or taken before an action.
    bool hasSnapshots() const;

    static QString snapshotName(QDate date);
    // The date of a daily snapshot's file name, none for any other name.
    static std::optional<QDate> snapshotDate(const QString &fileName);
    // Which snapshots the rotation keeps: the 7 newest, and of the older ones the newest of each
    // calendar week, for the 4 newest such weeks. The result is sorted newest first.
    static QList<QDate> snapshotsToKeep(QList<QDate> dates);

private:
    QList<QDate> existingSnapshots() const;
    bool databaseChangedSince(QDate snapshot) const;
    QString freeTimedName(const QDateTime &now, const QString &action);
    QString writeTimedSnapshot(const QDateTime &now, const QString &action);
    void writeSnapshot(const QString &target) const;
    void rotate(QDate today) const;

    QString _databasePath;
};

// SQLite's quick_check of the file at `path` on a read-only connection of its own: "ok", or the
// first problem found. Throws DatabaseError when the file cannot be read at all.
QString quickCheck(const QString &path);

} // namespace kinlark
