#include "database/internal/sql_executor.h"

#include "database/database_error.h"

namespace kinlark {

std::exception_ptr SqlExecutor::stoppedError()
{
    return std::make_exception_ptr(DatabaseError(std::string("the database worker has stopped")));
}

WorkerExecutor::WorkerExecutor() : _thread(runLoop, _queue) {}

WorkerExecutor::~WorkerExecutor()
{
    {
        std::lock_guard lock(_queue->mutex);
        _queue->stopping = true;
    }
    _queue->wake.notify_one();
    // The last user of a connection may let go inside a job, on the worker thread itself.
    if (_thread.get_id() == std::this_thread::get_id())
        _thread.detach();
    else
        _thread.join();
}

void WorkerExecutor::post(Job job)
{
    {
        std::lock_guard lock(_queue->mutex);
        if (!_queue->stopping) {
            _queue->jobs.push_back(std::move(job));
            _queue->wake.notify_one();
            return;
        }
    }
    // Dropped here: its future finishes with stoppedError().
}

void WorkerExecutor::runLoop(std::shared_ptr<Queue> queue)
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(queue->mutex);
            queue->wake.wait(lock, [&] { return queue->stopping || !queue->jobs.empty(); });
            if (queue->stopping) {
                // Dropping the queued jobs answers each with stoppedError(), so no awaiting operation hangs.
                std::deque<Job> left = std::move(queue->jobs);
                lock.unlock();
                return;
            }
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        job();
    }
}

} // namespace kinlark
