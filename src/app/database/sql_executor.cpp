/*
 * Runs posted jobs one at a time on a single worker thread, in FIFO order, under a mutex and a
 * condition variable. post queues a job unless the executor is stopping, in which case it answers
 * the job through its abandon callback at once. The destructor sets the stop flag, wakes the loop
 * and joins it, and the loop answers each job still queued with an error instead of running it.
 */
#include "database/sql_executor.h"

#include "database/database_error.h"

namespace kinlark {

WorkerExecutor::WorkerExecutor() : _thread([this] { runLoop(); }) {}

WorkerExecutor::~WorkerExecutor()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void WorkerExecutor::post(Job job)
{
    {
        std::lock_guard lock(_mutex);
        if (!_stopping) {
            _queue.push_back(std::move(job));
            // Clearing the moved-from job marks it as queued, so the check below abandons only a
            // job that was not taken.
            job = {};
        }
    }
    if (job.abandon) {
        job.abandon(std::make_exception_ptr(DatabaseError(std::string("the database worker has stopped"))));
        return;
    }
    _wake.notify_one();
}

void WorkerExecutor::runLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_stopping) {
                // Every queued request still gets an answer, so no awaiting operation hangs.
                for (Job &left : _queue)
                    left.abandon(std::make_exception_ptr(DatabaseError(std::string("the database worker has stopped"))));
                _queue.clear();
                return;
            }
            job = std::move(_queue.front());
            _queue.pop_front();
        }
        // The job runs outside the lock, so post can queue more work while it runs.
        job.run();
    }
}

} // namespace kinlark
