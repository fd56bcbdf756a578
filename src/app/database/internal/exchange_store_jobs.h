#pragma once

#include "database/exchange_store.h"

namespace SQLite {
class Database;
}

namespace kinlark {

// The import job itself, on the caller's connection and inside the caller's transaction (defined
// with the exchange store).
ImportedIds writeImportBatch(SQLite::Database &connection, const ImportBatch &batch,
                             const ExchangeStore::Progress &progress);

} // namespace kinlark
