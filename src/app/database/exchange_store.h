#pragma once

#include "database/exchange_data.h"

#include <QCoroTask>

#include <functional>

namespace SQLite {
class Database;
}

namespace kinlark {

class DatabaseHelper;

// The reads and the write of CSV export and import.
class ExchangeStore
{
public:
    // Called on the database worker with the number of animals written so far.
    using Progress = std::function<void(std::size_t written)>;

    explicit ExchangeStore(DatabaseHelper &helper);
    ExchangeStore();

    // Every animal, breed, field definition and value, in one job.
    QCoro::Task<RegisterContents> readRegister();
    // Writes the whole batch as one job inside one transaction: every record of it is kept, or,
    // when any statement fails, none is and SQLite's error is thrown.
    QCoro::Task<ImportedIds> importBatch(ImportBatch batch, Progress progress = {});

private:
    DatabaseHelper &_helper;
};

// The job itself, on the caller's connection and inside the caller's transaction.
ImportedIds writeImportBatch(SQLite::Database &connection, const ImportBatch &batch,
                             const ExchangeStore::Progress &progress);

} // namespace kinlark
