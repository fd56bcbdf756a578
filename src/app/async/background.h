#pragma once

#include "async/finish_once.h"

#include <QFuture>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace kinlark {

// Wraps `work` into a job whose future always finishes: with the work's result or its exception
// when the job runs, or with `ifDropped` when the job is destroyed without having run. Returns
// the future and the job (a copyable callable).
template <typename Work>
auto finishingJob(Work work, std::exception_ptr ifDropped)
{
    using Result = std::invoke_result_t<Work &>;
    const FinishOnce<Result> result(std::move(ifDropped));
    QFuture<Result> future = result.future();
    auto job = [result, work = std::move(work)]() mutable {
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
    };
    return std::pair{std::move(future), std::move(job)};
}

// Runs blocking work (file copies, image decoding, PDF rendering) on Qt's global thread pool so
// the UI thread never waits for the disk. The future always finishes.
template <typename Work>
auto runInBackground(Work work)
{
    auto [future, job] = finishingJob(
        std::move(work), std::make_exception_ptr(std::runtime_error("the background work was dropped")));
    QThreadPool::globalInstance()->start(std::move(job));
    return future;
}

} // namespace kinlark
