/*
 * Merges two animals in the register, as a read job that asks whether a merge may be made and a
 * write job that makes it. Both paths run refusalIn, which loads the lineage rows the merge
 * touches and hands them to the caller's MergeCheck. mergeInTransaction throws MergeRefused on any
 * reason before it writes, then moves the removed animal's offspring, rewrites the kept row and
 * its custom values, and deletes the removed animal's values and row. Once the write job returns,
 * merge announces the kept, removed and moved animals through AnimalChanges, if that object still
 * exists.
 */
#include "database/merge_store.h"

#include "database/animal_changes.h"
#include "database/internal/lineage_store_jobs.h"
#include "database/internal/sql.h"
#include "database/internal/store_job.h"

#include <SQLiteCpp/Database.h>

#include <algorithm>

namespace kinlark {

namespace {

const QString animalsTable = QStringLiteral("Animals");
const QString valuesTable = QStringLiteral("CustomFieldValues");

// The two animals, every ancestor of the chosen parents (a loop in the stored ancestry ends the
// walk, as UNION drops rows already seen), and every offspring of the two; each once.
std::vector<LineageRecord> touchedAnimals(SQLite::Database &connection, const AnimalMerge &merge)
{
    // Both public entry points refuse a kept animal without an id before any job starts, so the 0
    // is only a fallback.
    const Id kept = merge.kept.id.value_or(0);
    // The recursive part starts from the chosen sire and dam and climbs through both parent
    // columns; the outer WHERE also takes in the two animals themselves and every row that has
    // either of them as a parent.
    const std::string ancestors = "WITH RECURSIVE up(id) AS (VALUES (?), (?) "
                                  "UNION SELECT a.sireId FROM Animals a JOIN up ON a.id = up.id "
                                  "UNION SELECT a.damId FROM Animals a JOIN up ON a.id = up.id) "
        + lineageSelect() + " WHERE id IN (SELECT id FROM up) OR id IN (?, ?) OR sireId IN (?, ?) OR damId IN (?, ?)";
    // Eight values, in placeholder order: the two seeds, then kept and removed for each of the
    // three IN lists.
    return readLineageWhere(connection, ancestors,
                            {merge.kept.sireId.value_or(0), merge.kept.damId.value_or(0), kept, merge.removed, kept,
                             merge.removed, kept, merge.removed});
}

// The touched rows always include the two animals when they exist, so if either id is missing from
// them, that row was deleted after the caller chose it.
std::optional<QString> refusalIn(SQLite::Database &connection, const AnimalMerge &merge, const MergeCheck &check)
{
    const std::vector<LineageRecord> touched = touchedAnimals(connection, merge);
    for (const Id id : {merge.kept.id.value_or(0), merge.removed}) {
        if (std::none_of(touched.cbegin(), touched.cend(),
                         [id](const LineageRecord &animal) { return animal.id == id; }))
            return QStringLiteral("One of the two animals is no longer in the register.");
    }
    // The check sees the rows as they are inside this job, so the merge that follows acts on the
    // state it approved.
    return check(merge, touched);
}

// One pass over Animals (no index on the parent columns): each offspring's sireId or damId that
// names `from` names `to`.
std::vector<Id> moveOffspring(SQLite::Database &connection, Id from, Id to)
{
    std::vector<Id> moved;
    // An offspring whose sire and dam both name `from` gets both set to `to` and still comes back
    // once, as RETURNING yields one row per updated row.
    const Rows rows = sql::query(connection,
                                 QStringLiteral("UPDATE Animals SET sireId = CASE WHEN sireId = ?1 THEN ?2 ELSE sireId "
                                                "END, damId = CASE WHEN damId = ?1 THEN ?2 ELSE damId END "
                                                "WHERE sireId = ?1 OR damId = ?1 RETURNING id"),
                                 {from, to});
    for (const Row &row : rows)
        moved.push_back(std::get<std::int64_t>(row.value(u"id")));
    // Sorting makes the outcome independent of the order in which the engine returns rows.
    std::sort(moved.begin(), moved.end());
    return moved;
}

void writeKeptValues(SQLite::Database &connection, Id kept, const std::vector<CustomValueInput> &values)
{
    // Every stored value of the kept animal goes first, so a field left out of `values` ends up
    // with no value.
    sql::remove(connection, valuesTable, QStringLiteral("animalId = ?"), {kept});
    for (const CustomValueInput &input : values) {
        // Text that is blank after trimming is skipped, which is how a value is removed.
        const QString value = input.text.trimmed();
        if (value.isEmpty())
            continue;
        // If two inputs name one field and the table refuses the second, Replace keeps the later
        // one instead of failing the merge.
        sql::insert(connection, valuesTable,
                    Row{{QStringLiteral("animalId"), kept},
                        {QStringLiteral("customFieldId"), input.fieldId},
                        {QStringLiteral("value"), value}},
                    ConflictAlgorithm::Replace);
    }
}

MergeOutcome mergeInTransaction(SQLite::Database &connection, const AnimalMerge &merge, const MergeCheck &check)
{
    if (const std::optional<QString> refusal = refusalIn(connection, merge, check))
        throw MergeRefused(*refusal);
    // The id is known to be set here, because both callers check it first.
    const Id kept = *merge.kept.id;
    MergeOutcome outcome;
    outcome.movedOffspring = moveOffspring(connection, merge.removed, kept);
    // The kept animal may have been an offspring of the removed one: its own row is written next.
    std::erase(outcome.movedOffspring, kept);
    sql::update(connection, animalsTable, merge.kept.toMap(), QStringLiteral("id = ?"), {kept});
    writeKeptValues(connection, kept, merge.customValues);
    // The removed animal's custom values are deleted along with its row, so none of them are left
    // behind.
    sql::remove(connection, valuesTable, QStringLiteral("animalId = ?"), {merge.removed});
    sql::remove(connection, animalsTable, QStringLiteral("id = ?"), {merge.removed});
    return outcome;
}

} // namespace

QCoro::Task<std::optional<QString>> MergeStore::refusal(AnimalMerge merge, MergeCheck check)
{
    // A missing kept id is thrown as a refusal, not returned as one.
    if (!merge.kept.id)
        throw MergeRefused(QStringLiteral("The animal to keep has not been saved."));
    auto reading =
        store::read(_helper, [merge = std::move(merge), check = std::move(check)](SQLite::Database &connection) {
            return refusalIn(connection, merge, check);
        });
    co_return co_await reading;
}

QCoro::Task<MergeOutcome> MergeStore::merge(AnimalMerge merge, MergeCheck check)
{
    if (!merge.kept.id)
        throw MergeRefused(QStringLiteral("The animal to keep has not been saved."));
    const Id kept = *merge.kept.id;
    const Id removed = merge.removed;
    // Everything this coroutine needs from the store is copied before the first co_await, so
    // nothing reads a member once it has suspended.
    const QPointer<AnimalChanges> changes = _changes;
    auto merging =
        store::write(_helper, [merge = std::move(merge), check = std::move(check)](SQLite::Database &connection) {
            return mergeInTransaction(connection, merge, check);
        });
    MergeOutcome outcome = co_await merging;
    // The list holds kept, then removed, then the moved offspring in ascending order; kept has
    // already been erased from them, so it appears once.
    QList<Id> changed{kept, removed};
    for (const Id id : outcome.movedOffspring)
        changed.append(id);
    // The QPointer is null if AnimalChanges was destroyed while the job ran; in that case the
    // commit still holds, but nothing is announced.
    if (changes)
        changes->announce(changed);
    co_return outcome;
}

} // namespace kinlark
