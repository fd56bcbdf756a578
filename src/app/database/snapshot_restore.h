#pragma once

#include "database/database_error.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kinlark {

// A snapshot that was not restored; what() says why ("the snapshot is damaged: ..."), and the
// register is as it was.
class RestoreError : public DatabaseError
{
public:
    explicit RestoreError(const QString &message) : DatabaseError(message) {}
};

// Why a snapshot copy cannot become the register: gone, empty, damaged, from a newer Kinlark or not
// a Kinlark register; none when it can. Reads the file on a read-only connection of its own.
std::optional<QString> snapshotRefusal(const QString &snapshotPath);

// What a restore wrote: the snapshot of the register as it was, none when there was no register file.
struct RestoredSnapshot
{
    std::optional<QString> keptRegister;
};

// Replaces the database file at `databasePath` with the snapshot at `snapshotPath`, for a register
// whose connection is closed (DatabaseHelper::closeForReplacement):
// 1. copies the snapshot beside the database under a temporary name and syncs it;
// 2. checks that copy (snapshotRefusal);
// 3. keeps the register as it is as "pedigree-...-before-restore.db" (an online backup; the file's
//    bytes as they are when it is damaged), never rotated away;
// 4. renames the copy over the database file and syncs the folder.
// A failure at any step (a refused snapshot, a full disk) throws RestoreError and leaves the
// database file as it was; the temporary copy is removed. Blocks on the disk.
RestoredSnapshot replaceWithSnapshot(const QString &snapshotPath, const QString &databasePath, const QDateTime &now);

} // namespace kinlark
