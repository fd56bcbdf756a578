#pragma once

#include "database/value.h"

#include <QString>

#include <functional>

namespace SQLite {
class Database;
class Statement;
}

namespace kinlark::sql {

// Synchronous statement helpers on a raw connection; they run on the database worker.
// Every value is bound as a parameter, never spliced into the statement text.
void bind(SQLite::Statement &statement, const Values &arguments);
Rows query(SQLite::Database &connection, const QString &statement, const Values &arguments = {});
// Hands each row of the result to `visit` as it is read, so that a large result need not be held whole.
void forEachRow(SQLite::Database &connection, const QString &statement, const Values &arguments,
                const std::function<void(Row &&)> &visit);
// Executes one statement and returns the number of rows it changed.
int execute(SQLite::Database &connection, const QString &statement, const Values &arguments = {});

// Double-quotes an identifier (table or column name) for use in a statement.
QString quoted(const QString &identifier);
// "?,?,?" for n placeholders.
QString placeholders(qsizetype count);

} // namespace kinlark::sql
