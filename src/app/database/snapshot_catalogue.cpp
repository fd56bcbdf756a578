/*
 * Lists the snapshot files beside a database for the backups screen. It keeps only names that
 * SnapshotName parses, dates each one, counts its animals through its own read-only connection,
 * and sorts the list newest first. The background variant runs the same listing on Qt's thread
 * pool.
 */
#include "database/snapshot_catalogue.h"

#include "async/background.h"
#include "database/database_backup.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <SQLiteCpp/Database.h>

#include <algorithm>

namespace kinlark {

namespace {

std::optional<qint64> animalsIn(const QString &path)
{
    try {
        // Read-only and immutable: nothing is written beside the snapshot, not even a journal.
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + QByteArrayLiteral("?immutable=1");
        // The path is encoded as a file URI so that characters such as spaces survive, and
        // OPEN_URI makes SQLite read the immutable parameter.
        SQLite::Database snapshot(uri.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
        return snapshot.execAndGet("SELECT count(*) FROM Animals").getInt64();
    } catch (const std::exception &) {
        // Any failure to open or count, such as a file that is no database or has no Animals
        // table, gives no count instead of stopping the listing.
        return std::nullopt;
    }
}

QDateTime takenAt(const SnapshotName &name, const QFileInfo &file)
{
    if (name.time)
        return QDateTime(name.date, *name.time);
    const QDateTime written = file.lastModified();
    // Example: a day's snapshot written at 21:30 on its named date is taken at 21:30. A copy
    // written on a later day falls back to midnight of the named date.
    return written.date() == name.date ? written : QDateTime(name.date, QTime(0, 0));
}

} // namespace

QList<SnapshotEntry> listSnapshots(const QString &databasePath)
{
    QList<SnapshotEntry> entries;
    const QDir folder(DatabaseBackup::backupFolderFor(databasePath));
    // Only this folder is read, with no subfolders; half-written files are dropped because their
    // names do not parse.
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files | QDir::NoSymLinks)) {
        const std::optional<SnapshotName> name = SnapshotName::parse(file.fileName());
        if (!name)
            continue;
        SnapshotEntry entry;
        entry.path = file.absoluteFilePath();
        entry.kind = name->kind;
        entry.taken = takenAt(*name, file);
        entry.bytes = file.size();
        entry.animals = animalsIn(entry.path);
        entries.append(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const SnapshotEntry &left, const SnapshotEntry &right) {
        if (left.taken != right.taken)
            return left.taken > right.taken;
        // Equal times are ordered by path, so the order does not depend on the directory listing.
        return left.path > right.path;
    });
    return entries;
}

QFuture<QList<SnapshotEntry>> listSnapshotsInBackground(const QString &databasePath)
{
    // The path is captured by value because the lambda runs on another thread.
    return runInBackground([databasePath] { return listSnapshots(databasePath); });
}

} // namespace kinlark
