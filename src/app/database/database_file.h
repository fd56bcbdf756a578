#pragma once

#include "database/database_damage.h"

#include <QString>

namespace kinlark {

class Database;

// What the checks beside the stores (the quick check and the snapshots after the first paint)
// need of an open database: its file, and what is known of damage in it. The connection itself
// stays inside the data layer.
QString databaseFilePath(const Database &database);
// Whether the file was empty when it was opened, so it was set up as a new one.
bool databaseWasFoundEmpty(const Database &database);
DatabaseDamage &databaseDamage(Database &database);

} // namespace kinlark
