#pragma once

#include "database/animal_changes.h"
#include "database/database_helper.h"
#include "database/models/exchange_data.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>

namespace kinlark {

// The reads and the write of CSV export and import. Failures come out as DatabaseError; no operation
// touches the store after its first suspension.
class ExchangeStore
{
public:
    // Called on the database worker with the number of animals written so far.
    using Progress = std::function<void(std::size_t written)>;

    // `changes` hears of every write once it has committed.
    explicit ExchangeStore(AnimalChanges &changes, DatabaseHelper &helper = DatabaseHelper::instance())
        : _helper(helper), _changes(&changes)
    {}

    // Every animal, breed, field definition and value, in one job.
    QCoro::Task<RegisterContents> readRegister();
    // Writes the whole batch as one job inside one transaction: every record of it is kept, or,
    // when any statement fails, none is and DatabaseError (SQLite's message) is thrown.
    // Announces AnimalChanges::changed({}) (any animal) after the commit.
    QCoro::Task<ImportedIds> importBatch(ImportBatch batch, Progress progress = {});

private:
    DatabaseHelper &_helper;
    QPointer<AnimalChanges> _changes;
};

} // namespace kinlark
