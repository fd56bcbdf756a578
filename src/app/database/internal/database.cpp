/*
 * Implements the write transaction guard and Database's statement methods. Each method wraps one
 * sql:: call in run, so the call executes on the executor after the damage check and with errors
 * translated. Arguments are moved into each job's lambda because the job runs later on the
 * executor's thread.
 */
#include "database/internal/database.h"

#include "database/database_error.h"
#include "database/internal/sql.h"

#include <SQLiteCpp/Database.h>

namespace kinlark {

// IMMEDIATE takes the write lock at the start, so a file held by another writer fails here, after
// the busy timeout, rather than midway through the work.
WriteTransaction::WriteTransaction(SQLite::Database &connection) : _connection(connection)
{
    sql::execute(_connection, QStringLiteral("BEGIN IMMEDIATE"));
}

WriteTransaction::~WriteTransaction()
{
    // A committed transaction needs no rollback.
    if (_finished)
        return;
    try {
        sql::execute(_connection, QStringLiteral("ROLLBACK"));
    } catch (...) {
        // SQLite may already have rolled back on its own (after SQLITE_FULL, for instance).
    }
}

void WriteTransaction::commit()
{
    sql::execute(_connection, QStringLiteral("COMMIT"));
    // The flag is set only after COMMIT succeeds. If COMMIT throws, the destructor still attempts
    // ROLLBACK.
    _finished = true;
}

Database::Database(QString path, std::shared_ptr<SQLite::Database> connection, std::shared_ptr<SqlExecutor> executor,
                   bool foundEmpty)
    : _path(std::move(path)),
      _foundEmpty(foundEmpty),
      _connection(std::move(connection)),
      _executor(std::move(executor))
{}

Database::~Database() = default;

QFuture<Rows> Database::rawQuery(QString statement, Values arguments)
{
    // The statement and arguments are moved into the job, because the caller's values are gone by
    // the time the executor runs it.
    return run([statement = std::move(statement), arguments = std::move(arguments)](SQLite::Database &connection) {
        return sql::query(connection, statement, arguments);
    });
}

QFuture<int> Database::execute(QString statement, Values arguments)
{
    return run([statement = std::move(statement), arguments = std::move(arguments)](SQLite::Database &connection) {
        return sql::execute(connection, statement, arguments);
    });
}

QFuture<Rows> Database::query(QString table, QueryOptions options)
{
    return run([table = std::move(table), options = std::move(options)](SQLite::Database &connection) {
        return sql::select(connection, table, options);
    });
}

QFuture<std::int64_t> Database::insert(QString table, Row values, ConflictAlgorithm conflict)
{
    return run([table = std::move(table), values = std::move(values), conflict](SQLite::Database &connection) {
        return sql::insert(connection, table, values, conflict);
    });
}

QFuture<int> Database::update(QString table, Row values, QString where, Values whereArgs)
{
    return run([table = std::move(table), values = std::move(values), where = std::move(where),
                whereArgs = std::move(whereArgs)](SQLite::Database &connection) {
        return sql::update(connection, table, values, where, whereArgs);
    });
}

QFuture<int> Database::remove(QString table, QString where, Values whereArgs)
{
    return run([table = std::move(table), where = std::move(where), whereArgs = std::move(whereArgs)](
                   SQLite::Database &connection) { return sql::remove(connection, table, where, whereArgs); });
}

} // namespace kinlark
