/*
 * Builds the text and bound values of SELECT, INSERT, UPDATE and DELETE statements, and runs them
 * on a given connection through the sql helpers. Table and column names are quoted; conditions and
 * orderings are spliced in as given, with their values bound to "?" placeholders. The builders
 * only produce text, so the same text can be run here or by the asynchronous operations.
 */
#include "database/record_statements.h"

#include "database/sql.h"

#include <SQLiteCpp/Database.h>

#include <QStringList>

namespace kinlark::records {

Statement selectStatement(const QString &table, const QueryOptions &options)
{
    // Example: table Animals with where "id = ?" and limit 1 gives SELECT * FROM, the quoted
    // table, then " WHERE id = ? LIMIT 1", with whereArgs bound in order.
    QString text = QStringLiteral("SELECT * FROM ") + sql::quoted(table);
    if (!options.where.isEmpty())
        text += QStringLiteral(" WHERE ") + options.where;
    if (!options.orderBy.isEmpty())
        text += QStringLiteral(" ORDER BY ") + options.orderBy;
    // An engaged limit is appended even when it is 0.
    if (options.limit)
        text += QStringLiteral(" LIMIT ") + QString::number(*options.limit);
    return {text, options.whereArgs};
}

Statement insertStatement(const QString &table, const Row &values, ConflictAlgorithm conflict)
{
    QStringList columns;
    Values arguments;
    // Columns and arguments are gathered in the row's order, so placeholder i binds value i and a
    // model's toMap order becomes the column order.
    for (const auto &[name, value] : values.columns()) {
        columns.append(sql::quoted(name));
        arguments.push_back(value);
    }
    const QString verb = conflict == ConflictAlgorithm::Replace ? QStringLiteral("INSERT OR REPLACE INTO ")
                                                                 : QStringLiteral("INSERT INTO ");
    const QString text = verb + sql::quoted(table) + QStringLiteral(" (") + columns.join(QLatin1Char(','))
        + QStringLiteral(") VALUES (") + sql::placeholders(columns.size()) + QLatin1Char(')');
    return {text, std::move(arguments)};
}

Statement updateStatement(const QString &table, const Row &values, const QString &where, const Values &whereArgs)
{
    QStringList assignments;
    Values arguments;
    for (const auto &[name, value] : values.columns()) {
        assignments.append(sql::quoted(name) + QStringLiteral(" = ?"));
        arguments.push_back(value);
    }
    QString text = QStringLiteral("UPDATE ") + sql::quoted(table) + QStringLiteral(" SET ")
        + assignments.join(QStringLiteral(", "));
    if (!where.isEmpty())
        text += QStringLiteral(" WHERE ") + where;
    // The SET placeholders come before the WHERE ones in the text, so whereArgs go last. Example:
    // values {name, sex} with where "id = ?" and {7} binds name, sex, 7.
    arguments.insert(arguments.end(), whereArgs.begin(), whereArgs.end());
    return {text, std::move(arguments)};
}

Statement removeStatement(const QString &table, const QString &where, const Values &whereArgs)
{
    QString text = QStringLiteral("DELETE FROM ") + sql::quoted(table);
    // With an empty where, the statement deletes every row in the table.
    if (!where.isEmpty())
        text += QStringLiteral(" WHERE ") + where;
    return {text, whereArgs};
}

Rows select(SQLite::Database &connection, const QString &table, const QueryOptions &options)
{
    const Statement statement = selectStatement(table, options);
    return sql::query(connection, statement.text, statement.arguments);
}

std::int64_t insert(SQLite::Database &connection, const QString &table, const Row &values, ConflictAlgorithm conflict)
{
    const Statement statement = insertStatement(table, values, conflict);
    sql::execute(connection, statement.text, statement.arguments);
    // The connection's last insert rowid, which is the new row's id after this statement succeeds.
    return connection.getLastInsertRowid();
}

int update(SQLite::Database &connection, const QString &table, const Row &values, const QString &where,
           const Values &whereArgs)
{
    const Statement statement = updateStatement(table, values, where, whereArgs);
    // The count sql::execute returns, which the header gives as the number of rows changed.
    return sql::execute(connection, statement.text, statement.arguments);
}

int remove(SQLite::Database &connection, const QString &table, const QString &where, const Values &whereArgs)
{
    const Statement statement = removeStatement(table, where, whereArgs);
    return sql::execute(connection, statement.text, statement.arguments);
}

} // namespace kinlark::records
