/*
 * Reads an open Database's path, its empty-at-open flag and its damage record, without exposing
 * the connection.
 */
#include "database/database_file.h"

#include "database/internal/database.h"

namespace kinlark {

QString databaseFilePath(const Database &database)
{
    return database.path();
}

bool databaseWasFoundEmpty(const Database &database)
{
    return database.wasFoundEmpty();
}

DatabaseDamage &databaseDamage(Database &database)
{
    return database.damage();
}

} // namespace kinlark
