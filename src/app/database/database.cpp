/*
 * Implements the write transaction guard and the SQL that Database builds for its table helpers.
 * Each helper turns its arguments into one statement text plus bound values. Table and column
 * names go through sql::quoted, and values are bound to "?" placeholders. update and remove pass
 * the result to execute, and query passes it to rawQuery. Those two and insert all end in run(),
 * so every statement goes through the executor and the damage check. insert reads the new row id
 * inside the same job that ran its statement.
 */
#include "database/database.h"

#include "database/database_error.h"
#include "database/sql.h"

#include <SQLiteCpp/Database.h>

namespace kinlark {

WriteTransaction::WriteTransaction(SQLite::Database &connection)
    : _connection(connection)
{
    // IMMEDIATE takes the write lock at the start rather than at the first write, so a busy file
    // fails here, before any statement of the work has run.
    _connection.exec("BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction()
{
    // A committed transaction has nothing left to roll back.
    if (_finished)
        return;
    try {
        _connection.exec("ROLLBACK");
    } catch (...) {
        // SQLite may already have rolled back on its own (after SQLITE_FULL, for instance).
    }
}

void WriteTransaction::commit()
{
    // The flag is set only after COMMIT returns, so a COMMIT that throws leaves it false and the
    // destructor still issues ROLLBACK.
    _connection.exec("COMMIT");
    _finished = true;
}

Database::Database(QString path, std::shared_ptr<SQLite::Database> connection, std::shared_ptr<SqlExecutor> executor)
    : _path(std::move(path)), _connection(std::move(connection)), _executor(std::move(executor))
{
}

Database::~Database() = default;

QFuture<Rows> Database::rawQuery(QString statement, Values arguments)
{
    // The job owns moved copies of the statement and the arguments, because it runs later on the
    // executor, after this call has returned.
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
    // Only the table name is quoted; where and orderBy are pasted in as SQL text, and only
    // whereArgs are bound. Example: where "id = ?", whereArgs {5} and limit 1 give SELECT * FROM
    // <quoted table> WHERE id = ? LIMIT 1 with 5 bound.
    QString statement = QStringLiteral("SELECT * FROM ") + sql::quoted(table);
    if (!options.where.isEmpty())
        statement += QStringLiteral(" WHERE ") + options.where;
    if (!options.orderBy.isEmpty())
        statement += QStringLiteral(" ORDER BY ") + options.orderBy;
    if (options.limit)
        statement += QStringLiteral(" LIMIT ") + QString::number(*options.limit);
    return rawQuery(std::move(statement), std::move(options.whereArgs));
}

QFuture<std::int64_t> Database::insert(QString table, Row values, ConflictAlgorithm conflict)
{
    QStringList columns;
    Values arguments;
    // Column names and values are gathered in the same pass, so the n-th placeholder binds the
    // n-th value.
    for (const auto &[name, value] : values.columns()) {
        columns.append(sql::quoted(name));
        arguments.push_back(value);
    }
    // With Replace, SQLite deletes a row that conflicts on a unique key and inserts the new one in
    // its place.
    const QString verb = conflict == ConflictAlgorithm::Replace ? QStringLiteral("INSERT OR REPLACE INTO ")
                                                                 : QStringLiteral("INSERT INTO ");
    QString statement = verb + sql::quoted(table) + QStringLiteral(" (") + columns.join(QLatin1Char(','))
        + QStringLiteral(") VALUES (") + sql::placeholders(columns.size()) + QLatin1Char(')');
    return run([statement = std::move(statement), arguments = std::move(arguments)](SQLite::Database &connection) {
        sql::execute(connection, statement, arguments);
        // The row id is read in the same job, right after the insert, so no other job of this
        // executor runs between the two.
        return std::int64_t(connection.getLastInsertRowid());
    });
}

QFuture<int> Database::update(QString table, Row values, QString where, Values whereArgs)
{
    QStringList assignments;
    Values arguments;
    for (const auto &[name, value] : values.columns()) {
        assignments.append(sql::quoted(name) + QStringLiteral(" = ?"));
        arguments.push_back(value);
    }
    QString statement = QStringLiteral("UPDATE ") + sql::quoted(table) + QStringLiteral(" SET ")
        + assignments.join(QStringLiteral(", "));
    // An empty where clause changes every row of the table.
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where;
    // The SET values come first in the text, so the where arguments are appended after them.
    // Example: values {name} with where args {7} bind [name, 7].
    arguments.insert(arguments.end(), whereArgs.begin(), whereArgs.end());
    return execute(std::move(statement), std::move(arguments));
}

QFuture<int> Database::remove(QString table, QString where, Values whereArgs)
{
    QString statement = QStringLiteral("DELETE FROM ") + sql::quoted(table);
    // An empty where clause deletes every row.
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where;
    return execute(std::move(statement), std::move(whereArgs));
}

} // namespace kinlark
