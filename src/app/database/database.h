#pragma once

#include "database/sql_executor.h"
#include "database/value.h"

#include <QFuture>
#include <QString>

#include <memory>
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

// One open SQLite connection. Every statement is carried out by the connection's executor (the
// database worker) in the order issued; results and errors come back through QFutures, errors as
// DatabaseError carrying SQLite's own message.
class Database
{
public:
    Database(QString path, std::shared_ptr<SQLite::Database> connection, std::shared_ptr<SqlExecutor> executor);
    ~Database();

    QString path() const { return _path; }

    QFuture<Rows> rawQuery(QString statement, Values arguments = {});
    // Executes one statement; the result is the number of rows it changed.
    QFuture<int> execute(QString statement, Values arguments = {});

    QFuture<Rows> query(QString table, QueryOptions options = {});
    // Inserts one row with the row's columns in their order; the result is the new row id.
    QFuture<std::int64_t> insert(QString table, Row values, ConflictAlgorithm conflict = ConflictAlgorithm::None);
    // Sets every column of `values`; the result is the number of rows changed.
    QFuture<int> update(QString table, Row values, QString where, Values whereArgs);
    QFuture<int> remove(QString table, QString where, Values whereArgs);

    // Runs arbitrary work with the raw connection on the executor.
    template <typename Work>
    auto run(Work work)
    {
        return _executor->submit([connection = _connection, work = std::move(work)]() mutable {
            return work(*connection);
        });
    }

private:
    QString _path;
    std::shared_ptr<SQLite::Database> _connection;
    std::shared_ptr<SqlExecutor> _executor;
};

} // namespace kinlark
