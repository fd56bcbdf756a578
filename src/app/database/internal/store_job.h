#pragma once

#include "async/taken_result.h"
#include "database/database_helper.h"
#include "database/internal/database.h"

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <memory>
#include <string>
#include <type_traits>

namespace kinlark::store {

// What a job given the raw connection returns.
template <typename Work>
using JobResult = std::invoke_result_t<Work &, SQLite::Database &>;

// The steps every store operation starts with: wait for the open database of `helper`, then queue
// `work` on its worker, on its own (a read) or inside one write transaction (a write: every
// statement of it is kept, or, when it throws, none). Whatever goes wrong comes out as DatabaseError.
//
// The start... forms hand the job over once it is queued: its future finishes on the database
// worker, so work chained onto it (continueInBackground) does not wait for the UI thread.
// Runs `convert` (rows into records, on the calling thread): a row that is no record comes out as
// DatabaseError too, as every other failure of a store does.
template <typename Convert>
auto converting(Convert convert) -> decltype(convert())
{
    try {
        return convert();
    } catch (const DatabaseError &) {
        throw;
    } catch (const std::exception &error) {
        throw DatabaseError(std::string(error.what()));
    }
}

template <typename Work>
QCoro::Task<QFuture<JobResult<Work>>> startRead(DatabaseHelper &helper, Work work)
{
    auto connecting = helper.db();
    const std::shared_ptr<Database> database = co_await connecting;
    co_return database->run(std::move(work));
}

template <typename Work>
QCoro::Task<QFuture<JobResult<Work>>> startWrite(DatabaseHelper &helper, Work work)
{
    auto connecting = helper.db();
    const std::shared_ptr<Database> database = co_await connecting;
    co_return database->transaction(std::move(work));
}

// The result is moved out of the job's future: awaiting the future itself would copy it, which
// for a large read (every animal of a register) costs about as much as the read.
template <typename Work>
QCoro::Task<JobResult<Work>> read(DatabaseHelper &helper, Work work)
{
    auto starting = startRead(helper, std::move(work));
    QFuture<JobResult<Work>> job = co_await starting;
    auto taking = takeResult(std::move(job));
    co_return co_await taking;
}

template <typename Work>
QCoro::Task<JobResult<Work>> write(DatabaseHelper &helper, Work work)
{
    auto starting = startWrite(helper, std::move(work));
    QFuture<JobResult<Work>> job = co_await starting;
    co_return co_await job;
}

} // namespace kinlark::store
