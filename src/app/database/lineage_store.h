#pragma once

#include "database/database_helper.h"
#include "database/models/lineage_record.h"

#include <QCoroTask>

#include <vector>

namespace kinlark {

// The reads descent is computed from: the id, parents, sex, date of birth and name of animals.
// Values another program stored with an unexpected type read as unknown (a parent id that is no
// integer as 0, a sex other than "m" or "f" in any case as unknown, a date that does not parse
// as absent); no row is left out. Failures come out as DatabaseError; no operation touches the store
// after its first suspension.
class LineageStore
{
public:
    explicit LineageStore(DatabaseHelper &helper = DatabaseHelper::instance()) : _helper(helper) {}

    // Every animal, in id order, as one job.
    QCoro::Task<std::vector<LineageRecord>> readAll();
    // The animals of `ids` that exist, as one job (what a graph needs after those were written).
    QCoro::Task<std::vector<LineageRecord>> read(std::vector<Id> ids);

private:
    DatabaseHelper &_helper;
};

} // namespace kinlark
