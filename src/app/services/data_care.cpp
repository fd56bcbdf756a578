/*
 * Implements the data-care operations as coroutines that move between the database connection,
 * pool threads for file work, and the stores. restoreSnapshot checks the snapshot before closing
 * the register and reopens it whatever the outcome, then announces the change. mergeAnimals asks
 * for a refusal first, takes a snapshot, then merges with the same check run again inside the
 * transaction.
 */
#include "services/data_care.h"

#include "async/background.h"
#include "breeding/merge_check.h"
#include "database/animal_changes.h"
#include "database/database_backup.h"
#include "database/database_file.h"
#include "database/register_file.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QPointer>

namespace kinlark {

namespace {

// The file of the register `helper` has open.
QCoro::Task<QString> openRegisterPath(DatabaseHelper &helper)
{
    auto connecting = helper.db();
    const std::shared_ptr<Database> database = co_await connecting;
    co_return databaseFilePath(*database);
}

} // namespace

QCoro::Task<QString> backUpNow(DatabaseHelper &helper)
{
    // The path comes from the open connection, so the snapshot copies the file the helper has
    // open.
    auto locating = openRegisterPath(helper);
    const QString databasePath = co_await locating;
    auto writing = runInBackground(
        [databasePath] { return DatabaseBackup(databasePath).snapshotNow(QDateTime::currentDateTime()); });
    co_return co_await writing;
}

QCoro::Task<RestoredSnapshot> restoreSnapshot(DatabaseHelper &helper, AnimalChanges &changes, QString snapshotPath)
{
    // A QPointer, so the announcement is skipped if the changes object is destroyed while the
    // restore is suspended.
    const QPointer<AnimalChanges> announcing(&changes);
    // A refused snapshot is told before the register is closed.
    auto checking = runInBackground([snapshotPath] { return snapshotRefusal(snapshotPath); });
    // Throwing here, before anything is closed, leaves the register open and untouched.
    if (const std::optional<QString> refusal = co_await checking)
        throw RestoreError(*refusal);
    auto locating = registerFilePath();
    const QString databasePath = co_await locating;
    auto closing = closeForReplacement(helper);
    co_await closing;
    auto replacing = runInBackground([snapshotPath, databasePath] {
        return replaceWithSnapshot(snapshotPath, databasePath, QDateTime::currentDateTime());
    });
    RestoredSnapshot restored;
    // The failure is held instead of thrown, so the register is reopened and the change announced
    // on both paths before it is rethrown.
    std::exception_ptr failure;
    try {
        restored = co_await replacing;
    } catch (...) {
        failure = std::current_exception();
    }
    // Open again whatever happened: the restored file, or the one that stayed.
    try {
        auto reopening = helper.db();
        co_await reopening;
    } catch (const DatabaseError &) {
        // A register that cannot be opened is told by the next use, as at start.
    }
    if (announcing)
        announcing->announce();
    if (failure)
        std::rethrow_exception(failure);
    co_return restored;
}

QString snapshotBeforeMerge(const QString &databasePath)
{
    return DatabaseBackup(databasePath).snapshotBefore(QStringLiteral("merge"), QDateTime::currentDateTime());
}

MergeCheck mergeCheck()
{
    // Missing ids and parents become 0 for mergeRefusal, the same value the lineage records use
    // for none.
    return [](const AnimalMerge &merge, const std::vector<LineageRecord> &touched) {
        return mergeRefusal(touched,
                            MergeParents{merge.kept.id.value_or(0), merge.removed, merge.kept.sireId.value_or(0),
                                         merge.kept.damId.value_or(0), merge.kept.name});
    };
}

QCoro::Task<MergeResult> mergeAnimals(DatabaseHelper &helper, AnimalChanges &changes, AnimalMerge merge)
{
    MergeStore store(changes, helper);
    auto asking = store.refusal(merge, mergeCheck());
    if (const std::optional<QString> refusal = co_await asking)
        throw MergeRefused(*refusal);
    auto locating = openRegisterPath(helper);
    const QString databasePath = co_await locating;
    MergeResult result;
    // The snapshot is taken only after the refusal check has passed, so a refused merge leaves no
    // snapshot file.
    auto snapshotting = runInBackground([databasePath] { return snapshotBeforeMerge(databasePath); });
    result.snapshotPath = co_await snapshotting;
    auto merging = store.merge(std::move(merge), mergeCheck());
    result.outcome = co_await merging;
    co_return result;
}

} // namespace kinlark
