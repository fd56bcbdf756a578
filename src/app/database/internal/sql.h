#pragma once

#include "database/database_error.h"
#include "database/models/value.h"

#include <QString>

#include <functional>
#include <optional>

namespace SQLite {
class Database;
class Exception;
class Statement;
} // namespace SQLite

namespace kinlark {

enum class ConflictAlgorithm { None, Replace };

struct QueryOptions
{
    QString where; // condition with "?" placeholders, empty for none
    Values whereArgs; // bound to the placeholders in order
    QString orderBy; // e.g. "displayOrder ASC", empty for none
    std::optional<int> limit;
};

} // namespace kinlark

namespace kinlark::sql {

// SQLiteCpp's error as the data layer's: SQLite's message and extended result code (0 when the
// error did not come from SQLite itself).
DatabaseError databaseError(const SQLite::Exception &error);

// Synchronous statement helpers on a raw connection; they run on the database worker.
// Every value is bound as a parameter, never spliced into the statement text; their errors are
// DatabaseErrors.
void bind(SQLite::Statement &statement, const Values &arguments);
Rows query(SQLite::Database &connection, const QString &statement, const Values &arguments = {});
// Hands each row of the result to `visit` as it is read, so that a large result need not be held whole.
void forEachRow(SQLite::Database &connection, const QString &statement, const Values &arguments,
                const std::function<void(Row &&)> &visit);
// Executes one statement and returns the number of rows it changed.
int execute(SQLite::Database &connection, const QString &statement, const Values &arguments = {});

// The generic record statements, built the same way for every caller: table and column names
// double-quoted, every value bound.
// SELECT * FROM "table" [WHERE ...] [ORDER BY ...] [LIMIT n]
Rows select(SQLite::Database &connection, const QString &table, const QueryOptions &options = {});
// INSERT [OR REPLACE] INTO "table" ("column",...) VALUES (?,...), the row's columns in their order;
// returns the new row id.
std::int64_t insert(SQLite::Database &connection, const QString &table, const Row &values,
                    ConflictAlgorithm conflict = ConflictAlgorithm::None);
// UPDATE "table" SET "column" = ?, ... [WHERE ...]; returns the number of rows changed.
int update(SQLite::Database &connection, const QString &table, const Row &values, const QString &where,
           const Values &whereArgs);
// DELETE FROM "table" [WHERE ...]; returns the number of rows deleted.
int remove(SQLite::Database &connection, const QString &table, const QString &where, const Values &whereArgs);

// Double-quotes an identifier (table or column name) for use in a statement.
QString quoted(const QString &identifier);
// "?,?,?" for n placeholders.
QString placeholders(qsizetype count);

} // namespace kinlark::sql
