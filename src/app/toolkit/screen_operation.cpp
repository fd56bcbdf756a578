/*
 * Runs a screen's coroutine body no more than once at a time and reports any exception that
 * escapes it as a brief message. start() either runs the body now or queues it: a save prepares a
 * body at every start and keeps the latest one in _waiting, while other operations set
 * _rerunRequested through rerun(). When run() ends, it clears _running, emits finished(), and then
 * starts the waiting save or the requested rerun.
 */
#include "toolkit/screen_operation.h"

#include "toolkit/brief_message.h"

#include <QTimer>
#include <QWidget>

#include <utility>

namespace kinlark {

QString failureText(std::exception_ptr error)
{
    try {
        // A null pointer, or an exception not derived from std::exception, ends with "unknown
        // error".
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return QString::fromUtf8(caught.what());
    } catch (...) {}
    return QStringLiteral("unknown error");
}

void reportFailure(QWidget *screen, const QString &prefix, std::exception_ptr error)
{
    showBriefMessage(screen, prefix + failureText(error));
}

ScreenOperation::ScreenOperation(QWidget *screen, QString failurePrefix, Body body)
    : QObject(screen), _screen(screen), _failurePrefix(std::move(failurePrefix)), _body(std::move(body))
{}

ScreenOperation *ScreenOperation::forSaves(QWidget *screen, QString failurePrefix, Preparation prepare)
{
    // The body stays empty; a set _prepare is what marks the operation as a save.
    auto *operation = new ScreenOperation(screen, std::move(failurePrefix), Body());
    operation->_prepare = std::move(prepare);
    return operation;
}

bool ScreenOperation::start()
{
    if (_prepare) {
        // The inputs are taken before the running check; three presses during one run give one
        // extra run, with the third press's inputs.
        Body body = _prepare();
        if (_running) {
            _waiting = std::move(body);
            return false;
        }
        runNow(std::move(body));
        return true;
    }
    if (_running)
        return false;
    runNow(_body);
    return true;
}

void ScreenOperation::runNow(Body body)
{
    _running = true;
    // The QPointer lets the coroutine notice that the operation was deleted while it waited.
    run(QPointer(this), std::move(body));
}

void ScreenOperation::startSoon()
{
    // With this as the context, the call is dropped if the operation is deleted first.
    QTimer::singleShot(0, this, [this] { start(); });
}

void ScreenOperation::rerun()
{
    if (_prepare) {
        start(); // a save runs again after the run under way anyway
        return;
    }
    if (!start())
        _rerunRequested = true;
}

QCoro::Task<> ScreenOperation::run(QPointer<ScreenOperation> self, Body body)
{
    std::exception_ptr failure;
    try {
        // The call sits inside the try, so an exception thrown by the call or by the await is
        // caught alike.
        auto running = body();
        co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    // The operation was deleted, for example together with its screen; nothing of it is touched.
    if (!self)
        co_return;
    self->_running = false;
    if (failure && self->_screen)
        reportFailure(self->_screen, self->_failurePrefix, failure);
    emit self->finished();
    // A slot connected to finished() may have deleted the operation.
    if (!self)
        co_return;
    if (self->_waiting) {
        // _waiting is emptied before the run starts, so hasRunWaiting() is false during that run.
        self->runNow(std::exchange(self->_waiting, Body()));
    } else if (self->_rerunRequested) {
        self->_rerunRequested = false;
        self->start();
    }
}

} // namespace kinlark
