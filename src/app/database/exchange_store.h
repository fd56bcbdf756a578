#pragma once

#include "database/database_helper.h"
#include "database/exchange_data.h"

#include <QCoroTask>

#include <functional>

namespace kinlark {

// The reads and the write of CSV export and import. Failures come out as DatabaseError; no operation
// touches the store after its first suspension.
class ExchangeStore
{
public:
    // Called on the database worker with the number of animals written so far.
    using Progress = std::function<void(std::size_t written)>;

    explicit ExchangeStore(DatabaseHelper &helper = DatabaseHelper::instance()) : _helper(helper) {}

    // Every animal, breed, field definition and value, in one job.
    QCoro::Task<RegisterContents> readRegister();
    // Writes the whole batch as one job inside one transaction: every record of it is kept, or,
    // when any statement fails, none is and DatabaseError (SQLite's message) is thrown.
    QCoro::Task<ImportedIds> importBatch(ImportBatch batch, Progress progress = {});

private:
    DatabaseHelper &_helper;
};

} // namespace kinlark
