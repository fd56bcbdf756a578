#pragma once

#include "database/animal_changes.h"
#include "database/database_helper.h"
#include "database/merge_store.h"
#include "database/snapshot_restore.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace kinlark {

// The operations of data care that join the stores, the snapshot files and the pure checks. Each
// is a coroutine taking everything it needs by value; none touches anything of a screen.

// "Back up now": a snapshot of the register written at once (see DatabaseBackup::snapshotNow), on
// a pool thread. Returns its path; throws BackupError.
QCoro::Task<QString> backUpNow(DatabaseHelper &helper);

// Goes back to the snapshot at `snapshotPath`: closes the register (every job issued so far runs first),
// replaces the file (see replaceWithSnapshot: checked, the register as it was kept as a
// "...-before-restore.db" snapshot, copied beside and renamed over), and opens it again through
// `helper`, also when the restore failed (then on the file as it was). Announces to `changes` that
// any animal may have changed. Throws RestoreError with the reason when nothing was replaced.
QCoro::Task<RestoredSnapshot> restoreSnapshot(DatabaseHelper &helper, AnimalChanges &changes, QString snapshotPath);

// The snapshot taken before a merge, "pedigree-...-before-merge.db", of the database at
// `databasePath`. Blocks; throws BackupError.
QString snapshotBeforeMerge(const QString &databasePath);

struct MergeResult
{
    QString snapshotPath;
    MergeOutcome outcome;
};

// Merges two animals: asks whether the merge may be made (mergeRefusal on the animals it touches;
// throws MergeRefused with the reason, having written nothing), takes the snapshot before it,
// then merges in one transaction that checks again (MergeStore::merge).
QCoro::Task<MergeResult> mergeAnimals(DatabaseHelper &helper, AnimalChanges &changes, AnimalMerge merge);

// The check a merge's transaction runs: mergeRefusal over the animals it touches.
MergeCheck mergeCheck();

} // namespace kinlark
