#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace kinlark::testing {

// How long awaitTask waits before it gives up: far longer than any awaited operation takes, even
// under the sanitizers on a busy machine, and well within CTest's limit for a whole test program.
inline constexpr std::chrono::milliseconds awaitTaskTimeout = std::chrono::seconds(60);

// Thrown when an awaited task has not finished in time. Uncaught, it fails the test function (Qt Test
// reports an unhandled exception and ends the program) instead of leaving it to CTest's timeout.
class TaskTimeout : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

// Where a task's end lands; shared with the watching coroutine, which outlives a wait that gave up.
template <typename T>
struct Outcome
{
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
};

template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        outcome->result = co_await task;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

inline QCoro::Task<> captureVoid(QCoro::Task<> task, std::shared_ptr<Outcome<bool>> outcome)
{
    try {
        co_await task;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Runs the event loop until `done` or until `timeout` has passed; whether it is done.
inline bool spinUntil(const bool &done, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout, Qt::PreciseTimer);
    // Wakes the event loop at the deadline, when nothing else would; again, should it come early.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(timeout);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done;
}

[[noreturn]] inline void timedOut(std::chrono::milliseconds timeout)
{
    const std::string message = "the awaited task did not finish within " + std::to_string(timeout.count()) + " ms";
    std::fprintf(stderr, "awaitTask gave up: %s\n", message.c_str());
    throw TaskTimeout(message);
}

} // namespace detail

// Runs the event loop until `task` finishes and returns its result or rethrows its exception;
// throws TaskTimeout (failing the test) when it has not finished within `timeout`.
// (QCoro::waitFor of QCoro 0.8 never returns when the task throws.)
template <typename T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = awaitTaskTimeout)
{
    auto outcome = std::make_shared<detail::Outcome<T>>();
    detail::capture(std::move(task), outcome);
    if (!detail::spinUntil(outcome->done, timeout))
        detail::timedOut(timeout);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return std::move(*outcome->result);
}

inline void awaitTask(QCoro::Task<> task, std::chrono::milliseconds timeout = awaitTaskTimeout)
{
    auto outcome = std::make_shared<detail::Outcome<bool>>();
    detail::captureVoid(std::move(task), outcome);
    if (!detail::spinUntil(outcome->done, timeout))
        detail::timedOut(timeout);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
}

} // namespace kinlark::testing
