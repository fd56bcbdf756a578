#pragma once

#include "database/models/animal.h"

#include <vector>

namespace SQLite {
class Database;
}

namespace kinlark {

// Every row of Animals as an Animal, in the order SQLite returns them, read straight from the
// statement's columns (no row of variants per record). The records equal Animal::fromMap's of the
// same rows, and a row fromMap rejects raises the very same RecordError; SQLite's errors raise
// DatabaseError. Runs on the database worker.
std::vector<Animal> readAllAnimals(SQLite::Database &connection);

} // namespace kinlark
