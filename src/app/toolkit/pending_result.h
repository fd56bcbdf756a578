#pragma once

#include <QFuture>
#include <QPromise>

#include <memory>
#include <utility>

namespace kinlark {

// A one-shot result that a coroutine awaits through future(). It always completes: the first
// finish() wins, later calls are ignored, and whoever holds the last copy finishes it with the
// fallback value so an awaiting coroutine never sees an unfinished, cancelled future (which
// crashes inside Qt when its result is read).
template<typename T>
class PendingResult
{
public:
    explicit PendingResult(T fallback = T()) : _state(std::make_shared<State>(std::move(fallback))) {}

    QFuture<T> future() const { return _state->promise.future(); }
    bool isFinished() const { return _state->finished; }

    void finish(T value) const
    {
        if (_state->finished)
            return;
        _state->finished = true;
        _state->promise.addResult(std::move(value));
        _state->promise.finish();
    }

private:
    struct State
    {
        explicit State(T fallbackValue) : fallback(std::move(fallbackValue)) { promise.start(); }
        ~State()
        {
            if (!finished) {
                promise.addResult(std::move(fallback));
                promise.finish();
            }
        }
        QPromise<T> promise;
        T fallback;
        bool finished = false;
    };
    std::shared_ptr<State> _state;
};

} // namespace kinlark
