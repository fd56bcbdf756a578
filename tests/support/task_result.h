#pragma once

#include <QCoreApplication>
#include <QCoroTask>

#include <memory>
#include <optional>

namespace kinlark::testing {

// Starts watching `task` and returns where its result lands when it completes, so a test can drive
// the GUI and then `QTRY_VERIFY(result->has_value())`. Example:
//     auto answer = resultOf(showConfirmDialog(&parent, "Delete", "Sure?"));
template <typename T>
std::shared_ptr<std::optional<T>> resultOf(QCoro::Task<T> &&task)
{
    auto result = std::make_shared<std::optional<T>>();
    QCoro::connect(std::move(task), QCoreApplication::instance(), [result](T value) { *result = std::move(value); });
    return result;
}

// The same for a task without a result: the flag turns true when it completes.
inline std::shared_ptr<bool> completionOf(QCoro::Task<> &&task)
{
    auto done = std::make_shared<bool>(false);
    QCoro::connect(std::move(task), QCoreApplication::instance(), [done] { *done = true; });
    return done;
}

} // namespace kinlark::testing
