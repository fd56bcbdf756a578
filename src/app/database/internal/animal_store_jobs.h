#pragma once

#include "database/models/animal.h"

namespace SQLite {
class Database;
}

namespace kinlark {

// The animal store's statements that other stores run inside their own transactions (defined
// with the animal store).

// Rewrites every column of the animal's row; when that changes its stored breedId, deletes the
// animal's custom values too, so no animal keeps values of a breed it no longer has. Runs on the
// worker inside the caller's transaction.
void updateAnimalRecord(SQLite::Database &connection, const Animal &record);

} // namespace kinlark
