/*
 * Makes and prunes copies of the database file in a folder beside it. copyDatabase streams pages
 * from a read-only connection through SQLite's online backup API. writeSnapshot writes that copy
 * under a ".partial" name, requires integrity_check to answer exactly "ok", renames the copy into
 * place and syncs the folder. run writes the daily snapshot when one is due, then lets rotate
 * delete the snapshots that snapshotsToKeep drops. The timed snapshots take an unused name from
 * freeTimedName. copyBefore copies the raw bytes instead, with no check. removeLeftovers clears
 * partial files and an interrupted restore's copy at start.
 */
#include "database/database_backup.h"

#include "database/database_damage.h"
#include "database/database_error.h"
#include "database/internal/sql.h"
#include "database/snapshot_name.h"
#include "files/file_copy.h"
#include "files/folder_creation.h"
#include "platform/folder_sync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace kinlark {

namespace {

// Small steps release the read lock between them, so a save on the main connection waits at
// most one step; the busy timeout covers the rest.
constexpr int pagesPerStep = 256;
// Together with the 20 ms sleep below, 250 retries give roughly 5 seconds of waiting on busy
// steps. This comes on top of the connection's own busy timeout.
constexpr int busyTimeoutMilliseconds = 5000;
constexpr int busyRetries = 250;

QString checkResult(SQLite::Database &connection, const char *pragma)
{
    SQLite::Statement statement(connection, pragma);
    QStringList problems;
    // Stops after three rows. A sound file yields the single row "ok", so the joined text equals
    // "ok" only then. Two problems give "a; b".
    while (statement.executeStep() && problems.size() < 3)
        problems << QString::fromStdString(statement.getColumn(0).getString());
    return problems.join(QStringLiteral("; "));
}

// PRAGMA integrity_check of a finished snapshot: "ok", or what is wrong with it.
QString integrityOf(const QString &path)
{
    try {
        // Opens its own read-only connection on the finished copy. A failure to open becomes the
        // result text, which is never "ok", so the caller treats it as damage.
        SQLite::Database copy(path.toStdString(), SQLite::OPEN_READONLY);
        return checkResult(copy, "PRAGMA integrity_check");
    } catch (const SQLite::Exception &error) {
        return QString::fromUtf8(error.what());
    }
}

void copyDatabase(const QString &sourcePath, const QString &targetPath)
{
    SQLite::Database source(sourcePath.toStdString(), SQLite::OPEN_READONLY);
    source.setBusyTimeout(busyTimeoutMilliseconds);
    SQLite::Database target(targetPath.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Backup(target, source) copies the source's pages into the target, which is created when
    // missing.
    SQLite::Backup backup(target, source);
    int busy = 0;
    for (;;) {
        // SQLITE_OK means pages remain and SQLITE_DONE means the copy is complete. Busy or locked
        // is retried, and any other code is thrown with sqlite3_errstr's text and the code.
        const int result = backup.executeStep(pagesPerStep);
        if (result == SQLITE_DONE)
            return;
        if (result == SQLITE_OK)
            continue;
        // The counter is never reset and counts over the whole copy. The first 249 busy steps
        // sleep, and the 250th throws.
        if ((result == SQLITE_BUSY || result == SQLITE_LOCKED) && ++busy < busyRetries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        throw BackupError(QString::fromUtf8(sqlite3_errstr(result)), result);
    }
}

} // namespace

const QString DatabaseBackup::folderName = QStringLiteral("Kinlark backups");

DatabaseBackup::DatabaseBackup(QString databasePath) : _databasePath(std::move(databasePath)) {}

QString DatabaseBackup::backupFolderFor(const QString &databasePath)
{
    // For "<dir>/pedigree.db" this gives "<dir>/Kinlark backups" as an absolute path.
    return QFileInfo(databasePath).absoluteDir().filePath(folderName);
}

QString DatabaseBackup::folder() const
{
    return backupFolderFor(_databasePath);
}

QString DatabaseBackup::snapshotName(QDate date)
{
    return SnapshotName::daily(date);
}

std::optional<QDate> DatabaseBackup::snapshotDate(const QString &fileName)
{
    const std::optional<SnapshotName> name = SnapshotName::parse(fileName);
    // Timed snapshots parse too, but they are not Daily, so they yield none. A "Back up now"
    // snapshot taken today therefore does not stop run from writing today's daily one.
    if (!name || name->kind != SnapshotKind::Daily)
        return std::nullopt;
    return name->date;
}

QString DatabaseBackup::restoringPathFor(const QString &databasePath)
{
    return databasePath + QStringLiteral(".restoring");
}

QList<QDate> DatabaseBackup::snapshotsToKeep(QList<QDate> dates)
{
    // Newest first, so std::unique can drop repeated days and the first date seen in each week is
    // that week's newest.
    std::sort(dates.begin(), dates.end(), std::greater<>());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    QList<QDate> kept = dates.mid(0, dailySnapshots);
    QSet<int> weeks;
    // Example: for 10 distinct days d1..d10, newest first, d1 to d7 are kept. If d8 and d9 share a
    // week, only d8 is kept, and d10 from another week is kept too: 9 dates in all.
    for (qsizetype index = dailySnapshots; index < dates.size() && weeks.size() < weeklySnapshots; ++index) {
        int year = 0;
        const int week = dates[index].weekNumber(&year);
        // weekNumber gives the ISO week (1 to 53) and its ISO year, so year*100+week is unique per
        // week, even for days near New Year.
        if (!weeks.contains(year * 100 + week)) {
            weeks.insert(year * 100 + week);
            kept.append(dates[index]);
        }
    }
    return kept;
}

std::optional<QString> DatabaseBackup::run(QDate today)
{
    // A folder that cannot be created stops the run before anything is read.
    if (const std::optional<QString> reason = createFolder(folder()))
        throw BackupError(QStringLiteral("cannot create the folder \"%1\": %2").arg(folder(), *reason));
    const QList<QDate> snapshots = existingSnapshots();
    if (snapshots.contains(today))
        return std::nullopt;
    std::optional<QDate> previous;
    // Only dailies dated before today count, so a future-dated snapshot cannot make run skip
    // today's snapshot.
    for (const QDate date : snapshots) {
        if (date < today && (!previous || date > *previous))
            previous = date;
    }
    // When nothing changed, no snapshot is written and no rotation runs.
    if (previous && !databaseChangedSince(*previous))
        return std::nullopt;
    const QString target = QDir(folder()).filePath(snapshotName(today));
    writeSnapshot(target);
    // The rotation runs only after the new snapshot was written and checked. Its
    // SnapshotCleanupError reaches the caller after the snapshot already exists.
    rotate(today);
    return target;
}

bool DatabaseBackup::hasSnapshots() const
{
    // The daily ones and those written before an action.
    return !QDir(folder()).entryList({QStringLiteral("pedigree-*.db")}, QDir::Files).isEmpty();
}

QString DatabaseBackup::snapshotBefore(const QString &action, const QDateTime &now)
{
    return writeTimedSnapshot(now, action);
}

QString DatabaseBackup::snapshotNow(const QDateTime &now)
{
    return writeTimedSnapshot(now, QString());
}

QString DatabaseBackup::freeTimedName(const QDateTime &now, const QString &action)
{
    if (const std::optional<QString> reason = createFolder(folder()))
        throw BackupError(QStringLiteral("cannot create the folder \"%1\": %2").arg(folder(), *reason));
    QString target = QDir(folder()).filePath(SnapshotName::timed(now, action));
    // Numbering of repeats starts at 2. isSymLink also counts a dangling link as taken, because
    // exists() follows the link and reports false.
    for (int attempt = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++attempt)
        target = QDir(folder()).filePath(SnapshotName::timed(now, action, attempt));
    return target;
}

QString DatabaseBackup::writeTimedSnapshot(const QDateTime &now, const QString &action)
{
    const QString target = freeTimedName(now, action);
    writeSnapshot(target);
    return target;
}

QString DatabaseBackup::copyBefore(const QString &action, const QDateTime &now)
{
    const QString target = freeTimedName(now, action);
    const QString partial = target + QStringLiteral(".partial");
    // A stale partial from an earlier attempt is cleared first.
    QFile::remove(partial);
    try {
        // copyToNewFile answers false when the partial name exists, so an existing file is never
        // overwritten.
        if (!copyToNewFile(_databasePath, partial))
            throw BackupError(QStringLiteral("cannot write \"%1\": a file of that name exists").arg(partial));
    } catch (const FileCopyError &error) {
        throw BackupError(QString::fromUtf8(error.what()));
    }
    QFile file(partial);
    // The target is never replaced. On failure the partial copy is removed.
    if (QFileInfo::exists(target) || !file.rename(target)) {
        QFile::remove(partial);
        throw BackupError(QStringLiteral("cannot name the snapshot \"%1\"").arg(target));
    }
    // The folder is synced only after the rename.
    syncFolder(folder());
    return target;
}

void DatabaseBackup::removeLeftovers() const
{
    const QDir backups(folder());
    // Links are not the folder's own files.
    for (const QString &name : backups.entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden)) {
        // Hidden files are listed too, and SnapshotName::isPartial alone decides which ones go.
        if (SnapshotName::isPartial(name))
            QFile::remove(backups.filePath(name));
    }
    const QString restoring = restoringPathFor(_databasePath);
    // The restore copy is removed only when it is a regular file, not a link.
    if (QFileInfo(restoring).isFile() && !QFileInfo(restoring).isSymLink())
        QFile::remove(restoring);
}

QList<QDate> DatabaseBackup::existingSnapshots() const
{
    QList<QDate> dates;
    // Links are not the folder's own files: a link named like a snapshot is left alone.
    for (const QString &name : QDir(folder()).entryList(QDir::Files | QDir::NoSymLinks)) {
        if (const std::optional<QDate> date = snapshotDate(name))
            dates.append(*date);
    }
    return dates;
}

bool DatabaseBackup::databaseChangedSince(QDate snapshot) const
{
    const QFileInfo snapshotFile(QDir(folder()).filePath(snapshotName(snapshot)));
    // The database counts as changed when its file's modification time is later than the snapshot
    // file's.
    return QFileInfo(_databasePath).lastModified() > snapshotFile.lastModified();
}

void DatabaseBackup::writeSnapshot(const QString &target) const
{
    // Written under a name of its own first, so a snapshot name always holds a checked copy.
    const QString partial = target + QStringLiteral(".partial");
    // Any earlier partial is removed so the backup starts on a fresh file.
    QFile::remove(partial);
    try {
        copyDatabase(_databasePath, partial);
        const QString check = integrityOf(partial);
        if (check != QStringLiteral("ok"))
            throw BackupError(QStringLiteral("the snapshot is damaged: ") + check);
    } catch (const SQLite::Exception &error) {
        QFile::remove(partial);
        // The SQLite result code is kept through sql::databaseError, so callers can tell damage
        // from a lock.
        throw BackupError(QString::fromUtf8(error.what()), sql::databaseError(error).sqliteCode());
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    QFile file(partial);
    // A target that appeared meanwhile is left alone, and the partial copy is removed.
    const bool taken = QFileInfo::exists(target);
    if (taken || !file.rename(target)) {
        const QString reason = taken ? QStringLiteral("a file of that name exists") : file.errorString();
        QFile::remove(partial);
        throw BackupError(QStringLiteral("cannot name the snapshot \"%1\": %2").arg(target, reason));
    }
    syncFolder(folder());
}

void DatabaseBackup::rotate(QDate today) const
{
    // The days of the snapshots the rotation may delete; one dated after today is left out of
    // both the count and the deletion.
    QList<QPair<QString, QDate>> rotated;
    QList<QDate> days;
    for (const QString &fileName : QDir(folder()).entryList(QDir::Files | QDir::NoSymLinks)) {
        const std::optional<SnapshotName> name = SnapshotName::parse(fileName);
        // rotated() decides the kind. Each file adds its day, so a day with a daily and a timed
        // snapshot appears twice; snapshotsToKeep drops the repeat.
        if (!name || !name->rotated() || name->date > today)
            continue;
        rotated.append({fileName, name->date});
        days.append(name->date);
    }
    const QList<QDate> kept = snapshotsToKeep(days);
    QStringList failures;
    for (const auto &[fileName, date] : std::as_const(rotated)) {
        // Files are kept by day, so a timed snapshot survives exactly when its day is kept.
        if (kept.contains(date))
            continue;
        QFile file(QDir(folder()).filePath(fileName));
        // A failed deletion is recorded and the loop goes on with the remaining files.
        if (!file.remove())
            failures.append(QStringLiteral("\"%1\": %2").arg(file.fileName(), file.errorString()));
    }
    // Every snapshot that could go has gone; the ones that could not are named.
    if (!failures.isEmpty())
        throw SnapshotCleanupError(failures.join(QStringLiteral("; ")));
}

QString quickCheck(const QString &path)
{
    try {
        SQLite::Database connection(path.toStdString(), SQLite::OPEN_READONLY);
        connection.setBusyTimeout(busyTimeoutMilliseconds);
        return checkResult(connection, "PRAGMA quick_check");
    } catch (const SQLite::Exception &error) {
        // Damage bad enough to stop the check is its finding; anything else (a busy file) is not.
        const DatabaseError failure = sql::databaseError(error);
        // A damage code means the check itself found the damage, so it is returned as the finding.
        // Lock and other errors are rethrown as DatabaseError.
        if (isDamageCode(failure.sqliteCode()))
            return QString::fromUtf8(failure.what());
        throw failure;
    }
}

} // namespace kinlark
