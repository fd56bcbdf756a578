#pragma once

#include "database/models/lineage_record.h"

#include <vector>

namespace SQLite {
class Database;
}

namespace kinlark {

// The job of LineageStore::readAll, on the database worker (the benchmark times it on its own).
std::vector<LineageRecord> readLineage(SQLite::Database &connection);

} // namespace kinlark
