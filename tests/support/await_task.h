#pragma once

#include <QCoreApplication>
#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace kinlark::testing {

namespace detail {

template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T> *result, std::exception_ptr *error, bool *done)
{
    try {
        *result = co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}

inline QCoro::Task<> captureVoid(QCoro::Task<> task, std::exception_ptr *error, bool *done)
{
    try {
        co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}

inline void spinUntil(const bool &done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace detail

// Runs the event loop until `task` finishes and returns its result or rethrows its exception.
// (QCoro::waitFor of QCoro 0.8 never returns when the task throws.)
template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    detail::capture(std::move(task), &result, &error, &done);
    detail::spinUntil(done);
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<> task)
{
    std::exception_ptr error;
    bool done = false;
    detail::captureVoid(std::move(task), &error, &done);
    detail::spinUntil(done);
    if (error)
        std::rethrow_exception(error);
}

} // namespace kinlark::testing
