/*
 * Reads lineage records through the SQLite C interface on the worker's connection. Each read
 * prepares one statement, steps it row by row and turns each row into a LineageRecord, using
 * lenient column readers that give defaults for unexpected types. Statements are owned by a
 * unique_ptr that finalizes them, so one is still finalized when fail throws. The store methods
 * hand readLineage or readIds to store::read as read jobs.
 */
#include "database/lineage_store.h"

#include "database/database_error.h"
#include "database/internal/lineage_store_jobs.h"
#include "database/internal/store_job.h"
#include "database/models/local_date_time.h"

#include <QCoroFuture>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <memory>

namespace kinlark {

namespace {

// readRow reads by index in this order, from 0 for id to 6 for photoPath.
const char *const selectColumns = "SELECT id, sireId, damId, sex, dateOfBirth, name, photoPath FROM Animals";

struct StatementCloser
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

[[noreturn]] void fail(sqlite3 *connection)
{
    throw DatabaseError(std::string(sqlite3_errmsg(connection)), sqlite3_extended_errcode(connection));
}

Statement prepare(sqlite3 *connection, const std::string &text)
{
    sqlite3_stmt *prepared = nullptr;
    // The statement is owned before the status is checked, so a partly prepared handle is still
    // finalized when fail throws.
    const int status = sqlite3_prepare_v2(connection, text.c_str(), -1, &prepared, nullptr);
    Statement statement(prepared);
    if (status != SQLITE_OK)
        fail(connection);
    return statement;
}

Id integerColumn(sqlite3_stmt *statement, int column)
{
    // Anything not stored as an integer, NULL included, reads as 0.
    return sqlite3_column_type(statement, column) == SQLITE_INTEGER ? sqlite3_column_int64(statement, column) : 0;
}

Sex sexColumn(sqlite3_stmt *statement, int column)
{
    // Only one byte of text reaches sexOfCode; NULL, longer text and other types give Unknown.
    if (sqlite3_column_type(statement, column) != SQLITE_TEXT || sqlite3_column_bytes(statement, column) != 1)
        return Sex::Unknown;
    return sexOfCode(char(sqlite3_column_text(statement, column)[0]));
}

std::optional<QDate> dateColumn(sqlite3_stmt *statement, int column)
{
    if (sqlite3_column_type(statement, column) != SQLITE_TEXT)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    // The stored form is ASCII; anything else does not parse either way.
    const auto parsed = LocalDateTime::parseIso(QString::fromLatin1(bytes, size));
    if (!parsed)
        return std::nullopt;
    return parsed->date();
}

LineageRecord readRow(sqlite3_stmt *statement)
{
    LineageRecord record;
    record.id = integerColumn(statement, 0);
    record.sireId = integerColumn(statement, 1);
    record.damId = integerColumn(statement, 2);
    record.sex = sexColumn(statement, 3);
    record.dateOfBirth = dateColumn(statement, 4);
    // A NULL value gives a null pointer and leaves the name empty; other types are converted to
    // text by SQLite.
    if (const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(statement, 5)))
        record.name = QString::fromUtf8(name, sqlite3_column_bytes(statement, 5));
    if (const auto *photo = reinterpret_cast<const char *>(sqlite3_column_text(statement, 6)))
        record.photoPath = QString::fromUtf8(photo, sqlite3_column_bytes(statement, 6));
    return record;
}

// Steps through every row; false after the last.
bool step(sqlite3 *connection, sqlite3_stmt *statement)
{
    // Any status other than a row or done throws through fail.
    const int status = sqlite3_step(statement);
    if (status == SQLITE_ROW)
        return true;
    if (status != SQLITE_DONE)
        fail(connection);
    return false;
}

std::vector<LineageRecord> readIds(SQLite::Database &connection, const std::vector<Id> &ids)
{
    sqlite3 *handle = connection.getHandle();
    const Statement statement = prepare(handle, std::string(selectColumns) + " WHERE id = ?");
    std::vector<LineageRecord> records;
    // One statement is reused: reset clears the last run before the next id is bound. Rows follow
    // the order of ids, a duplicate id yields its row twice, and an absent id yields none.
    for (const Id id : ids) {
        sqlite3_reset(statement.get());
        sqlite3_bind_int64(statement.get(), 1, id);
        while (step(handle, statement.get()))
            records.push_back(readRow(statement.get()));
    }
    return records;
}

} // namespace

std::vector<LineageRecord> readLineageWhere(SQLite::Database &connection, const std::string &condition,
                                            const std::vector<Id> &arguments)
{
    sqlite3 *handle = connection.getHandle();
    const Statement statement = prepare(handle, condition);
    // Parameters 1, 2, ... take the arguments in order; the statement text is the caller's,
    // prepared as given.
    for (std::size_t index = 0; index < arguments.size(); ++index)
        sqlite3_bind_int64(statement.get(), int(index) + 1, arguments[index]);
    std::vector<LineageRecord> records;
    while (step(handle, statement.get()))
        records.push_back(readRow(statement.get()));
    return records;
}

std::string lineageSelect()
{
    return selectColumns;
}

std::vector<LineageRecord> readLineage(SQLite::Database &connection)
{
    sqlite3 *handle = connection.getHandle();
    const Statement statement = prepare(handle, std::string(selectColumns) + " ORDER BY id");
    std::vector<LineageRecord> records;
    while (step(handle, statement.get()))
        records.push_back(readRow(statement.get()));
    return records;
}

QCoro::Task<std::vector<LineageRecord>> LineageStore::readAll()
{
    // Passed as the job itself; it runs on the database worker, and its records are moved out
    // rather than copied.
    return store::read(_helper, &readLineage);
}

QCoro::Task<std::vector<LineageRecord>> LineageStore::read(std::vector<Id> ids)
{
    // The ids are moved into the job so they live until it runs on the worker.
    return store::read(_helper,
                       [ids = std::move(ids)](SQLite::Database &connection) { return readIds(connection, ids); });
}

} // namespace kinlark
