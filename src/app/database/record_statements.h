#pragma once

#include "database/value.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace SQLite {
class Database;
}

namespace kinlark {

enum class ConflictAlgorithm { None, Replace };

struct QueryOptions
{
    QString where;        // condition with "?" placeholders, empty for none
    Values whereArgs;     // bound to the placeholders in order
    QString orderBy;      // e.g. "displayOrder ASC", empty for none
    std::optional<int> limit;
};

// The generic record statements, run synchronously on a raw connection (on the database worker,
// usually inside a store's job). The Database's asynchronous operations build the same texts.
namespace records {

Rows select(SQLite::Database &connection, const QString &table, const QueryOptions &options = {});
// Inserts one row with the row's columns in their order; returns the new row id.
std::int64_t insert(SQLite::Database &connection, const QString &table, const Row &values,
                    ConflictAlgorithm conflict = ConflictAlgorithm::None);
// Sets every column of `values` on the rows matching `where`; returns the number of rows changed.
int update(SQLite::Database &connection, const QString &table, const Row &values, const QString &where,
           const Values &whereArgs);
int remove(SQLite::Database &connection, const QString &table, const QString &where, const Values &whereArgs);

// The statement texts with their bound values, for the asynchronous operations.
struct Statement
{
    QString text;
    Values arguments;
};
Statement selectStatement(const QString &table, const QueryOptions &options);
Statement insertStatement(const QString &table, const Row &values, ConflictAlgorithm conflict);
Statement updateStatement(const QString &table, const Row &values, const QString &where, const Values &whereArgs);
Statement removeStatement(const QString &table, const QString &where, const Values &whereArgs);

} // namespace records

} // namespace kinlark
