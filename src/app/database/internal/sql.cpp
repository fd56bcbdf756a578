/*
 * Wraps SQLiteCpp for the data layer. Statements are prepared from text, bound from Value lists
 * and stepped, and each result column comes back as a Value under its column name.
 * translatingErrors turns every SQLite::Exception into a DatabaseError. query collects what
 * forEachRow streams, and select, insert, update and remove build their text from quoted
 * identifiers and placeholders before handing it to query or execute.
 */
#include "database/internal/sql.h"

#include "database/database_error.h"

#include <QStringList>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace kinlark::sql {

namespace {

// Picks the alternative from the value's stored type, not the column's declared type; NULL falls
// through to monostate. Text and blobs are copied with their byte count, so embedded zero bytes
// are kept.
Value columnValue(const SQLite::Column &column)
{
    if (column.isInteger())
        return std::int64_t(column.getInt64());
    if (column.isFloat())
        return column.getDouble();
    if (column.isText())
        return QString::fromUtf8(column.getText(), column.getBytes());
    if (column.isBlob())
        return QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes());
    return std::monostate{};
}

// Only SQLite::Exception is rethrown as DatabaseError; any other exception, such as one thrown by
// a row visitor, passes through unchanged.
template <typename Operation>
auto translatingErrors(Operation operation)
{
    try {
        return operation();
    } catch (const SQLite::Exception &error) {
        throw databaseError(error);
    }
}

} // namespace

DatabaseError databaseError(const SQLite::Exception &error)
{
    // SQLiteCpp's own errors (a column index out of range, for instance) carry -1.
    const int code = error.getExtendedErrorCode() > 0 ? error.getExtendedErrorCode() : error.getErrorCode();
    return DatabaseError(std::string(error.what()), code > 0 ? code : 0);
}

void bind(SQLite::Statement &statement, const Values &arguments)
{
    // SQLite parameters are 1-based, so the first Value binds to index 1 and the rest follow in
    // list order.
    int index = 1;
    for (const Value &argument : arguments) {
        std::visit(
            [&](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                // monostate binds NULL, text binds as UTF-8, and the remaining alternative binds
                // as a blob of its size.
                if constexpr (std::is_same_v<T, std::monostate>)
                    statement.bind(index);
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    statement.bind(index, static_cast<int64_t>(value));
                else if constexpr (std::is_same_v<T, double>)
                    statement.bind(index, value);
                else if constexpr (std::is_same_v<T, QString>)
                    statement.bind(index, value.toStdString());
                else
                    statement.bind(index, value.constData(), int(value.size()));
            },
            argument);
        ++index;
    }
}

Rows query(SQLite::Database &connection, const QString &statementText, const Values &arguments)
{
    Rows rows;
    forEachRow(connection, statementText, arguments, [&rows](Row &&row) { rows.push_back(std::move(row)); });
    return rows;
}

void forEachRow(SQLite::Database &connection, const QString &statementText, const Values &arguments,
                const std::function<void(Row &&)> &visit)
{
    translatingErrors([&] {
        SQLite::Statement statement(connection, statementText.toStdString());
        bind(statement, arguments);
        // Column names are read once before stepping and shared by every row, in select order.
        const int columnCount = statement.getColumnCount();
        QList<QString> names;
        names.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i)
            names.append(QString::fromUtf8(statement.getColumnName(i)));

        // Each row is moved to visit before the next step, so only one is held at a time. An
        // exception from visit ends the loop, and the statement is finalized as it goes out of
        // scope.
        while (statement.executeStep()) {
            Row row;
            row.reserve(columnCount);
            for (int i = 0; i < columnCount; ++i)
                row.append(names[i], columnValue(statement.getColumn(i)));
            visit(std::move(row));
        }
    });
}

int execute(SQLite::Database &connection, const QString &statementText, const Values &arguments)
{
    return translatingErrors([&] {
        SQLite::Statement statement(connection, statementText.toStdString());
        bind(statement, arguments);
        // Steps to completion, ignoring any rows, then reads the connection's change count.
        while (statement.executeStep()) {}
        return connection.getChanges();
    });
}

Rows select(SQLite::Database &connection, const QString &table, const QueryOptions &options)
{
    // where and orderBy are spliced in as given; only whereArgs are bound.
    QString statement = QStringLiteral("SELECT * FROM ") + quoted(table);
    if (!options.where.isEmpty())
        statement += QStringLiteral(" WHERE ") + options.where;
    if (!options.orderBy.isEmpty())
        statement += QStringLiteral(" ORDER BY ") + options.orderBy;
    if (options.limit)
        statement += QStringLiteral(" LIMIT ") + QString::number(*options.limit);
    return query(connection, statement, options.whereArgs);
}

std::int64_t insert(SQLite::Database &connection, const QString &table, const Row &values, ConflictAlgorithm conflict)
{
    QStringList columns;
    Values arguments;
    for (const auto &[name, value] : values.columns()) {
        columns.append(quoted(name));
        arguments.push_back(value);
    }
    // With Replace, a conflicting row is deleted before the new one goes in; the id returned is
    // the connection's last inserted rowid.
    const QString verb = conflict == ConflictAlgorithm::Replace ? QStringLiteral("INSERT OR REPLACE INTO ")
                                                                : QStringLiteral("INSERT INTO ");
    const QString statement = verb + quoted(table) + QStringLiteral(" (") + columns.join(QLatin1Char(','))
        + QStringLiteral(") VALUES (") + placeholders(columns.size()) + QLatin1Char(')');
    execute(connection, statement, arguments);
    return std::int64_t(connection.getLastInsertRowid());
}

int update(SQLite::Database &connection, const QString &table, const Row &values, const QString &where,
           const Values &whereArgs)
{
    QStringList assignments;
    Values arguments;
    for (const auto &[name, value] : values.columns()) {
        assignments.append(quoted(name) + QStringLiteral(" = ?"));
        arguments.push_back(value);
    }
    QString statement =
        QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ") + assignments.join(QStringLiteral(", "));
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where;
    // The where arguments follow the SET values, matching placeholder order in the text.
    arguments.insert(arguments.end(), whereArgs.begin(), whereArgs.end());
    return execute(connection, statement, arguments);
}

int remove(SQLite::Database &connection, const QString &table, const QString &where, const Values &whereArgs)
{
    QString statement = QStringLiteral("DELETE FROM ") + quoted(table);
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where;
    return execute(connection, statement, whereArgs);
}

QString quoted(const QString &identifier)
{
    QString escaped = identifier;
    // Inner quotes are doubled, so my"tab becomes "my""tab".
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString placeholders(qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return text;
}

} // namespace kinlark::sql
