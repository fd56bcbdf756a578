#include "database/database_backup.h"

#include "database/database_damage.h"
#include "database/database_error.h"
#include "database/internal/sql.h"
#include "files/folder_creation.h"
#include "platform/folder_sync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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
constexpr int busyTimeoutMilliseconds = 5000;
constexpr int busyRetries = 250;

QString checkResult(SQLite::Database &connection, const char *pragma)
{
    SQLite::Statement statement(connection, pragma);
    QStringList problems;
    while (statement.executeStep() && problems.size() < 3)
        problems << QString::fromStdString(statement.getColumn(0).getString());
    return problems.join(QStringLiteral("; "));
}

// PRAGMA integrity_check of a finished snapshot: "ok", or what is wrong with it.
QString integrityOf(const QString &path)
{
    try {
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
    SQLite::Backup backup(target, source);
    int busy = 0;
    for (;;) {
        const int result = backup.executeStep(pagesPerStep);
        if (result == SQLITE_DONE)
            return;
        if (result == SQLITE_OK)
            continue;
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
    return QFileInfo(databasePath).absoluteDir().filePath(folderName);
}

QString DatabaseBackup::folder() const
{
    return backupFolderFor(_databasePath);
}

QString DatabaseBackup::snapshotName(QDate date)
{
    return QStringLiteral("pedigree-") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".db");
}

std::optional<QDate> DatabaseBackup::snapshotDate(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^pedigree-(\\d{4}-\\d{2}-\\d{2})\\.db$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QList<QDate> DatabaseBackup::snapshotsToKeep(QList<QDate> dates)
{
    std::sort(dates.begin(), dates.end(), std::greater<>());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    QList<QDate> kept = dates.mid(0, dailySnapshots);
    QSet<int> weeks;
    for (qsizetype index = dailySnapshots; index < dates.size() && weeks.size() < weeklySnapshots; ++index) {
        int year = 0;
        const int week = dates[index].weekNumber(&year);
        if (!weeks.contains(year * 100 + week)) {
            weeks.insert(year * 100 + week);
            kept.append(dates[index]);
        }
    }
    return kept;
}

std::optional<QString> DatabaseBackup::run(QDate today)
{
    if (const std::optional<QString> reason = createFolder(folder()))
        throw BackupError(QStringLiteral("cannot create the folder \"%1\": %2").arg(folder(), *reason));
    const QList<QDate> snapshots = existingSnapshots();
    if (snapshots.contains(today))
        return std::nullopt;
    std::optional<QDate> previous;
    for (const QDate date : snapshots) {
        if (date < today && (!previous || date > *previous))
            previous = date;
    }
    if (previous && !databaseChangedSince(*previous))
        return std::nullopt;
    const QString target = QDir(folder()).filePath(snapshotName(today));
    writeSnapshot(target);
    rotate();
    return target;
}

bool DatabaseBackup::hasSnapshots() const
{
    // The daily ones and those written before an action.
    return !QDir(folder()).entryList({QStringLiteral("pedigree-*.db")}, QDir::Files).isEmpty();
}

QString DatabaseBackup::snapshotBefore(const QString &action, const QDateTime &now)
{
    if (const std::optional<QString> reason = createFolder(folder()))
        throw BackupError(QStringLiteral("cannot create the folder \"%1\": %2").arg(folder(), *reason));
    const QString stem = QStringLiteral("pedigree-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"))
        + QStringLiteral("-before-") + action;
    QString target = QDir(folder()).filePath(stem + QStringLiteral(".db"));
    for (int attempt = 2; QFileInfo::exists(target); ++attempt)
        target = QDir(folder()).filePath(stem + QStringLiteral("-%1.db").arg(attempt));
    writeSnapshot(target);
    return target;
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
    return QFileInfo(_databasePath).lastModified() > snapshotFile.lastModified();
}

void DatabaseBackup::writeSnapshot(const QString &target) const
{
    // Written under a name of its own first, so a snapshot name always holds a checked copy.
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        copyDatabase(_databasePath, partial);
        const QString check = integrityOf(partial);
        if (check != QStringLiteral("ok"))
            throw BackupError(QStringLiteral("the snapshot is damaged: ") + check);
    } catch (const SQLite::Exception &error) {
        QFile::remove(partial);
        throw BackupError(QString::fromUtf8(error.what()), sql::databaseError(error).sqliteCode());
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    QFile file(partial);
    const bool taken = QFileInfo::exists(target);
    if (taken || !file.rename(target)) {
        const QString reason = taken ? QStringLiteral("a file of that name exists") : file.errorString();
        QFile::remove(partial);
        throw BackupError(QStringLiteral("cannot name the snapshot \"%1\": %2").arg(target, reason));
    }
    syncFolder(folder());
}

void DatabaseBackup::rotate() const
{
    const QList<QDate> snapshots = existingSnapshots();
    const QList<QDate> kept = snapshotsToKeep(snapshots);
    QStringList failures;
    for (const QDate date : snapshots) {
        if (kept.contains(date))
            continue;
        QFile file(QDir(folder()).filePath(snapshotName(date)));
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
        if (isDamageCode(failure.sqliteCode()))
            return QString::fromUtf8(failure.what());
        throw failure;
    }
}

} // namespace kinlark
