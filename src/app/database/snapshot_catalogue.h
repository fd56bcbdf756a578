#pragma once

#include "database/snapshot_name.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

namespace kinlark {

// One snapshot in "Kinlark backups" as the backups list shows it.
struct SnapshotEntry
{
    QString path;
    SnapshotKind kind = SnapshotKind::Daily;
    // When it was taken: the date and time of its name; for a day's snapshot, whose name holds
    // only the date, the time its file was last written on that date (midnight when the file was
    // written on another day, as a copied file is).
    QDateTime taken;
    qint64 bytes = 0;
    // How many animals it holds, read from the snapshot itself; none when it cannot be read as a
    // register (damaged, or not one).
    std::optional<qint64> animals;
};

// The snapshots of the database at `databasePath`: Kinlark's snapshot files in "Kinlark backups"
// (links and other files are left out), newest first. Each is opened read-only, on a connection
// of its own, only to count its animals. Blocks on the disk: run it off the UI thread.
QList<SnapshotEntry> listSnapshots(const QString &databasePath);

// listSnapshots on Qt's thread pool; the future always finishes.
QFuture<QList<SnapshotEntry>> listSnapshotsInBackground(const QString &databasePath);

} // namespace kinlark
