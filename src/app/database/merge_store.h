#pragma once

#include "database/animal_changes.h"
#include "database/animal_store.h"
#include "database/database_error.h"
#include "database/database_helper.h"
#include "database/models/animal.h"
#include "database/models/lineage_record.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kinlark {

// Two animals made one: the kept animal's row gets the chosen values and every offspring of the
// removed animal; the removed animal and its custom values go.
struct AnimalMerge
{
    // The kept animal's row after the merge: its id, and the chosen name, sex, date of birth,
    // sire, dam, breed and photo (its pedigree path as stored).
    Animal kept;
    Id removed = 0;
    // Every custom value the kept animal has after the merge; its other values are deleted. An
    // empty text is no value.
    std::vector<CustomValueInput> customValues;
};

// A merge that was not made; what() says why, and nothing was written.
class MergeRefused : public DatabaseError
{
public:
    explicit MergeRefused(const QString &reason) : DatabaseError(reason) {}
};

// Decides, from the animals a merge touches (the two, every ancestor of the chosen sire and dam,
// every offspring of the two, as stored), whether it may be made: the reason when not.
using MergeCheck = std::function<std::optional<QString>(const AnimalMerge &, const std::vector<LineageRecord> &)>;

// The offspring a merge gave to the kept animal.
struct MergeOutcome
{
    std::vector<Id> movedOffspring;
};

// The merge of two animals, as one job on the database worker. No operation touches the store after
// its first suspension.
class MergeStore
{
public:
    explicit MergeStore(AnimalChanges &changes, DatabaseHelper &helper = DatabaseHelper::instance())
        : _helper(helper), _changes(&changes)
    {}

    // Why `merge` would be refused, read as one job (to ask before a snapshot is taken); none
    // when it may be made.
    QCoro::Task<std::optional<QString>> refusal(AnimalMerge merge, MergeCheck check);

    // In one transaction: reads the animals the merge touches and asks `check` (throws MergeRefused
    // with its reason, writing nothing, when it refuses, or when either animal is gone); then
    // moves each offspring of the removed animal to the kept one (sireId or damId), rewrites the
    // kept animal's row, replaces its custom values, and deletes the removed animal and its custom
    // values. Photo and pedigree files are not touched. Announces the animals it changed once it
    // has committed.
    QCoro::Task<MergeOutcome> merge(AnimalMerge merge, MergeCheck check);

private:
    DatabaseHelper &_helper;
    QPointer<AnimalChanges> _changes;
};

} // namespace kinlark
