#pragma once

#include "database/models/base_model.h"
#include "database/models/value.h"

namespace SQLite {
class Database;
}

namespace kinlark::pedigree {

// The animal (depth 1) and its ancestors to depth 4 with one recursive statement, one row per
// path; rows come in the engine's order.
Rows ancestryRows(SQLite::Database &connection, Id animalId);

// Every stored custom value of the animals `ids` (duplicates bound as given) joined with its
// field's name and print flag, by the fields' display order. No statement runs for no ids.
Rows fieldRows(SQLite::Database &connection, const Values &ids);

} // namespace kinlark::pedigree
