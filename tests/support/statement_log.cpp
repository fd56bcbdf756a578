/*
 * Hooks SQLite's statement trace on the database's own connection and collects each statement's
 * text under a mutex, because the callback runs wherever the connection executes while the test
 * reads from its own thread.
 */
#include "support/statement_log.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

namespace kinlark::testing {

StatementLog::StatementLog(std::shared_ptr<Database> database) : _database(std::move(database))
{
    _database
        ->run([this](SQLite::Database &connection) {
            // Installed inside a job so it reaches the connection itself; waiting makes tracing
            // active before the constructor returns.
            sqlite3_trace_v2(connection.getHandle(), SQLITE_TRACE_STMT, &StatementLog::record, this);
            return 0;
        })
        .waitForFinished();
}

StatementLog::~StatementLog()
{
    _database
        ->run([](SQLite::Database &connection) {
            sqlite3_trace_v2(connection.getHandle(), 0, nullptr, nullptr);
            return 0;
        })
        .waitForFinished();
}

QStringList StatementLog::statements() const
{
    std::lock_guard lock(_mutex);
    return _statements;
}

void StatementLog::clear()
{
    std::lock_guard lock(_mutex);
    _statements.clear();
}

int StatementLog::record(unsigned type, void *context, void *, void *text)
{
    const auto sql = QString::fromUtf8(static_cast<const char *>(text));
    // SQLite reports statements run by triggers as text starting with "--", so these are dropped.
    if (type != SQLITE_TRACE_STMT || sql.startsWith(QStringLiteral("--")))
        return 0;
    auto *log = static_cast<StatementLog *>(context);
    std::lock_guard lock(log->_mutex);
    log->_statements.append(sql);
    return 0;
}

} // namespace kinlark::testing
