#pragma once

#include <QFuture>
#include <QPromise>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace kinlark {

// Where the SQLite work of a connection runs. Jobs run one at a time, in the order posted.
class SqlExecutor
{
public:
    virtual ~SqlExecutor() = default;

    // Runs `work` and hands its result or its exception to the returned future. The promise is
    // always finished, also when the executor shuts down before running it.
    template <typename Work>
    auto submit(Work work) -> QFuture<std::invoke_result_t<Work &>>
    {
        using Result = std::invoke_result_t<Work &>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        post(Job{
            [promise, work = std::move(work)]() mutable {
                try {
                    if constexpr (std::is_void_v<Result>) {
                        work();
                    } else {
                        promise->addResult(work());
                    }
                } catch (...) {
                    promise->setException(std::current_exception());
                }
                promise->finish();
            },
            [promise](std::exception_ptr reason) {
                promise->setException(reason);
                promise->finish();
            }});
        return future;
    }

protected:
    struct Job
    {
        std::function<void()> run;
        std::function<void(std::exception_ptr)> abandon;
    };
    virtual void post(Job job) = 0;
};

// Runs each job at once on the calling thread; the returned future is already finished.
class InlineExecutor final : public SqlExecutor
{
protected:
    void post(Job job) override { job.run(); }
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
