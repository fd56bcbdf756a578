#pragma once

#include "database/models/lineage_record.h"

#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace kinlark {

// The statement that selects lineage columns ("SELECT id, sireId, damId, sex, dateOfBirth, name
// FROM Animals"), for readLineageWhere.
std::string lineageSelect();
// Runs `statement` (which selects the lineage columns in lineageSelect's order) with the ids
// bound in order; one record per row.
std::vector<LineageRecord> readLineageWhere(SQLite::Database &connection, const std::string &statement,
                                            const std::vector<Id> &arguments);

// The job of LineageStore::readAll, on the database worker (the benchmark times it on its own).
std::vector<LineageRecord> readLineage(SQLite::Database &connection);

} // namespace kinlark
