#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>

namespace kinlark {

// Awaits `future` and moves its result out of it. Awaiting a QFuture<T> itself copies the result,
// which for a large one (every animal of a register) costs about as much as making it. An
// exception the future holds is thrown.
template <typename T>
QCoro::Task<T> takeResult(QFuture<T> future)
{
    QFuture<void> finishing(future);
    co_await finishing;
    co_return future.takeResult();
}

} // namespace kinlark
