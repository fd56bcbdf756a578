#pragma once

#include "async/background.h"

#include <QFuture>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kinlark {

// Where the SQLite work of a connection runs. Jobs run one at a time, in the order posted.
class SqlExecutor
{
public:
    virtual ~SqlExecutor() = default;

    // Runs `work` and hands its result or its exception to the returned future. The future always
    // finishes, also when the executor shuts down before running the work.
    template <typename Work>
    auto submit(Work work)
    {
        auto job = finishingJob(std::move(work), stoppedError());
        post(std::move(job.run));
        return job.future;
    }

protected:
    // A job dropped without running finishes its future with stoppedError().
    using Job = std::function<void()>;
    virtual void post(Job job) = 0;

private:
    static std::exception_ptr stoppedError();
};

// Runs each job at once on the calling thread; the returned future is already finished.
class InlineExecutor final : public SqlExecutor
{
protected:
    void post(Job job) override { job(); }
};

// One background thread that owns the SQLite work and runs the jobs in FIFO order.
class WorkerExecutor final : public SqlExecutor
{
public:
    WorkerExecutor();
    ~WorkerExecutor() override;

protected:
    void post(Job job) override;

private:
    // Shared with the thread, so that the executor may also be released by a job on its own thread.
    struct Queue
    {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Job> jobs;
        bool stopping = false;
    };
    static void runLoop(std::shared_ptr<Queue> queue);

    std::shared_ptr<Queue> _queue = std::make_shared<Queue>();
    std::thread _thread;
};

} // namespace kinlark
