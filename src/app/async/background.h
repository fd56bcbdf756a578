#pragma once

#include "async/finish_once.h"

#include <QFuture>
#include <QThread>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace kinlark {

// A unit of work whose future always finishes: with the work's result or its exception when `run`
// is called, or with the drop error when `run` is destroyed without having been called.
template <typename Result>
struct FinishingJob
{
    QFuture<Result> future;
    std::function<void()> run;
};

template <typename Work>
auto finishingJob(Work work, std::exception_ptr ifDropped) -> FinishingJob<std::invoke_result_t<Work &>>
{
    using Result = std::invoke_result_t<Work &>;
    const FinishOnce<Result> result(std::move(ifDropped));
    return {result.future(), [result, work = std::move(work)]() mutable {
                try {
                    if constexpr (std::is_void_v<Result>) {
                        work();
                        result.finish();
                    } else {
                        result.finish(work());
                    }
                } catch (...) {
                    result.fail(std::current_exception());
                }
            }};
}

// Runs blocking work (file copies, image decoding, PDF rendering) on Qt's global thread pool so
// the UI thread never waits for the disk. The future always finishes.
template <typename Work>
auto runInBackground(Work work)
{
    auto job =
        finishingJob(std::move(work), std::make_exception_ptr(std::runtime_error("the background work was dropped")));
    QThreadPool::globalInstance()->start(std::move(job.run));
    return job.future;
}

// A pool of threads of its own, for work that must not wait for (or take) the threads of Qt's
// global pool: photos decoded for a layout that itself runs on the global pool and waits for them,
// or work started before the application object exists.
class BackgroundPool
{
public:
    explicit BackgroundPool(int maxThreads = QThread::idealThreadCount()) { _pool.setMaxThreadCount(maxThreads); }

    // Runs blocking work on one of the pool's threads. The future always finishes.
    template <typename Work>
    auto run(Work work)
    {
        auto job = finishingJob(std::move(work),
                                std::make_exception_ptr(std::runtime_error("the background work was dropped")));
        _pool.start(std::move(job.run));
        return job.future;
    }

private:
    QThreadPool _pool;
};

// Runs `work` with the result of `first` on Qt's global thread pool as soon as `first` has it,
// from whichever thread finished it: a chain of background steps need not wait for a busy UI
// thread in between. An exception of `first` skips `work` and reaches the returned future, as does
// one thrown by `work`; the returned future finishes whenever `first` does.
template <typename T, typename Work>
auto continueInBackground(QFuture<T> first, Work work)
{
    return first.then(QThreadPool::globalInstance(), std::move(work));
}

} // namespace kinlark
