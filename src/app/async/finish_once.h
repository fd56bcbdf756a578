#pragma once

#include <QFuture>
#include <QPromise>

#include <atomic>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace kinlark {

// A result that is finished exactly once, however its producer ends: the first finish() or fail()
// wins and later calls are ignored; when the last copy goes away unfinished (a dialog destroyed
// before it answered, a job dropped at shutdown) the result is finished with its fallback. A
// future that is never finished would crash inside Qt when a coroutine awaits it.
// Copies share one result and may be finished from any thread.
template <typename T>
class FinishOnce
{
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    // Finished with `fallback` when abandoned.
    explicit FinishOnce(Value fallback = Value()) : _state(std::make_shared<State>(std::move(fallback))) {}
    // Finished with the exception `error` when abandoned.
    explicit FinishOnce(std::exception_ptr error) : _state(std::make_shared<State>(std::move(error))) {}

    QFuture<T> future() const { return _state->promise.future(); }
    bool isFinished() const { return _state->finished.load(); }

    void finish(Value value = Value()) const { _state->settle(std::move(value)); }
    void fail(std::exception_ptr error) const { _state->settle(std::move(error)); }

private:
    struct State
    {
        template <typename Fallback>
        explicit State(Fallback value) : fallback(std::move(value))
        {
            promise.start();
        }
        ~State() { settle(std::move(fallback)); }

        void settle(std::variant<Value, std::exception_ptr> outcome)
        {
            if (finished.exchange(true))
                return;
            if (auto *error = std::get_if<std::exception_ptr>(&outcome)) {
                promise.setException(*error);
            } else if constexpr (!std::is_void_v<T>) {
                promise.addResult(std::move(std::get<Value>(outcome)));
            }
            promise.finish();
        }

        QPromise<T> promise;
        std::atomic<bool> finished = false;
        std::variant<Value, std::exception_ptr> fallback;
    };

    std::shared_ptr<State> _state;
};

} // namespace kinlark
