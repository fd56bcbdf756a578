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

// Daily snapshots of the database file: "backups/pedigree-YYYY-MM-DD.db" beside it, written
// with SQLite's online backup API from a read-only connection of their own, checked with
// PRAGMA integrity_check, then renamed into place. Only files named like snapshots are ever
// deleted, and only by the rotation after a good snapshot was written.
class DatabaseBackup
{
public:
    static constexpr int dailySnapshots = 7;
    static constexpr int weeklySnapshots = 4;

    explicit DatabaseBackup(QString databasePath);

    // The folder of the snapshots: "backups" beside the database file.
    QString folder() const;
    static QString backupFolderFor(const QString &databasePath);

    // Writes today's snapshot when the newest one is older than `today` (or there is none) and the
    // database changed since, then deletes the snapshots the rotation no longer keeps. Returns
    // the new snapshot's path, none when no snapshot was needed. Blocks; throws BackupError.
    std::optional<QString> run(QDate today);
    // Writes a snapshot now, whatever the day's snapshot holds, before an action that changes
    // much at once: "pedigree-YYYY-MM-DD-HHmmss-before-<action>.db". The rotation never deletes
    // it. Returns its path. Blocks; throws BackupError.
    QString snapshotBefore(const QString &action, const QDateTime &now);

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
