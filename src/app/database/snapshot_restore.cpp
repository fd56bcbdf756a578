/*
 * Checks a snapshot file and swaps it in as the register. snapshotRefusal and contentRefusal open
 * the file read-only and immutable, and give a reason when it is damaged, from a newer schema or
 * lacks a register table. replaceWithSnapshot copies the snapshot beside the register, checks that
 * copy, keeps the current register as a before-restore snapshot, removes its journal and renames
 * the copy over it. Each failure deletes the copy and ends in RestoreError, so the register file
 * itself is replaced only by the final rename.
 */
#include "database/snapshot_restore.h"

#include "database/database_backup.h"
#include "database/database_helper.h"
#include "files/file_copy.h"
#include "platform/folder_sync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kinlark {

namespace {

// The tables a file must have to count as a register; a file missing any one of them is refused.
const QStringList registerTables{QStringLiteral("Animals"), QStringLiteral("BreederSettings"), QStringLiteral("Breeds"),
                                 QStringLiteral("CustomFields"), QStringLiteral("CustomFieldValues")};

QStringList tablesOf(SQLite::Database &snapshot)
{
    SQLite::Statement statement(snapshot, "SELECT name FROM sqlite_master WHERE type = 'table'");
    QStringList tables;
    while (statement.executeStep())
        tables << QString::fromStdString(statement.getColumn(0).getString());
    return tables;
}

// Returns the first reason found, in this order: integrity, schema version, no tables at all, a
// missing register table; none when every check passes.
std::optional<QString> contentRefusal(const QString &path)
{
    // Immutable: the check writes nothing beside the file, not even a journal.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + QByteArrayLiteral("?immutable=1");
    try {
        SQLite::Database snapshot(uri.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
        const std::string integrity = snapshot.execAndGet("PRAGMA integrity_check").getString();
        if (integrity != "ok")
            return QStringLiteral("the snapshot is damaged: ") + QString::fromStdString(integrity);
        // user_version holds the schema version; an older one is accepted, and only a newer one is
        // refused.
        const int version = snapshot.execAndGet("PRAGMA user_version").getInt();
        if (version > DatabaseHelper::schemaVersion)
            return QStringLiteral("the snapshot was written by a newer version of Kinlark (database version %1; this "
                                  "version reads version %2)")
                .arg(version)
                .arg(DatabaseHelper::schemaVersion);
        const QStringList tables = tablesOf(snapshot);
        if (tables.isEmpty())
            return QStringLiteral("the snapshot is empty");
        for (const QString &table : registerTables) {
            if (!tables.contains(table))
                return QStringLiteral("the snapshot is not a Kinlark register (it has no table %1)").arg(table);
        }
    } catch (const SQLite::Exception &error) {
        return QStringLiteral("the snapshot is damaged: ") + QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

// None when no register file exists, so there is nothing to keep.
std::optional<QString> keepRegister(const QString &databasePath, const QDateTime &now)
{
    if (!QFileInfo(databasePath).isFile())
        return std::nullopt;
    DatabaseBackup backup(databasePath);
    try {
        return backup.snapshotBefore(QStringLiteral("restore"), now);
    } catch (const BackupError &) {
        // A register the online backup cannot read is damaged (the reason to restore): its bytes
        // are kept as they are. A sound one that could not be copied (a full disk) stops the restore.
        if (quickCheck(databasePath) == QStringLiteral("ok"))
            throw;
    }
    // Reached only when the online backup failed and the quick check did not say "ok"; the
    // register's bytes are then copied unchanged.
    return backup.copyBefore(QStringLiteral("restore"), now);
}

void renameOver(const QString &from, const QString &to)
{
    // errno is read right after the failed call, before anything else can change it.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw RestoreError(
            QStringLiteral("cannot replace \"%1\": %2").arg(to, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

std::optional<QString> snapshotRefusal(const QString &snapshotPath)
{
    const QFileInfo file(snapshotPath);
    if (!file.isFile())
        return QStringLiteral("the snapshot \"%1\" is no longer there").arg(snapshotPath);
    // An empty file would open as an empty SQLite database, so it is refused here with its own
    // message before any connection is made.
    if (file.size() == 0)
        return QStringLiteral("the snapshot is empty");
    return contentRefusal(snapshotPath);
}

RestoredSnapshot replaceWithSnapshot(const QString &snapshotPath, const QString &databasePath, const QDateTime &now)
{
    if (const std::optional<QString> refusal = snapshotRefusal(snapshotPath))
        throw RestoreError(*refusal);
    const QString copy = DatabaseBackup::restoringPathFor(databasePath);
    // Removes a copy left by an earlier restore that stopped midway, because copyToNewFile will
    // not write over an existing file.
    QFile::remove(copy);
    try {
        // false means the name already exists; a FileCopyError covers any other failure of the
        // copy.
        if (!copyToNewFile(snapshotPath, copy))
            throw RestoreError(QStringLiteral("cannot write \"%1\": a file of that name exists").arg(copy));
    } catch (const FileCopyError &error) {
        throw RestoreError(QStringLiteral("the snapshot could not be copied beside the register, so nothing was "
                                          "replaced: ")
                           + QString::fromUtf8(error.what()));
    }
    RestoredSnapshot restored;
    try {
        // The copy is what becomes the register, so the copy is what is checked.
        if (const std::optional<QString> refusal = contentRefusal(copy))
            throw RestoreError(*refusal);
        // The register is kept only after the copy passed its check, so a refused snapshot leaves
        // no before-restore snapshot behind.
        restored.keptRegister = keepRegister(databasePath, now);
        // A journal beside the file belongs to the content being replaced; left there, the next
        // open would play it into the restored file.
        const QString journal = databasePath + QStringLiteral("-journal");
        if (QFileInfo::exists(journal) && !QFile::remove(journal))
            throw RestoreError(QStringLiteral("cannot remove \"%1\"").arg(journal));
        // The rename is the last step; until it succeeds, the register file holds its old content.
        renameOver(copy, databasePath);
    } catch (const RestoreError &) {
        // Each way out of a failure deletes the copy before the exception leaves.
        QFile::remove(copy);
        throw;
    } catch (const std::exception &error) {
        QFile::remove(copy);
        throw RestoreError(QStringLiteral("the register as it is could not be kept as a snapshot, so nothing was "
                                          "replaced: ")
                           + QString::fromUtf8(error.what()));
    }
    // Syncs the folder so that the rename itself reaches the disk, not just the file's content.
    syncFolder(QFileInfo(databasePath).absolutePath());
    return restored;
}

} // namespace kinlark
