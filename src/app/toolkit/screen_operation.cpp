#include "toolkit/screen_operation.h"

#include "toolkit/brief_message.h"

#include <QTimer>
#include <QWidget>

namespace kinlark {

QString failureText(std::exception_ptr error)
{
    try {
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

bool ScreenOperation::start()
{
    if (_running)
        return false;
    _running = true;
    run(QPointer(this));
    return true;
}

void ScreenOperation::startSoon()
{
    QTimer::singleShot(0, this, [this] { start(); });
}

void ScreenOperation::rerun()
{
    if (!start())
        _rerunRequested = true;
}

QCoro::Task<> ScreenOperation::run(QPointer<ScreenOperation> self)
{
    std::exception_ptr failure;
    try {
        auto running = self->_body();
        co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->_running = false;
    if (failure && self->_screen)
        reportFailure(self->_screen, self->_failurePrefix, failure);
    emit self->finished();
    if (self && self->_rerunRequested) {
        self->_rerunRequested = false;
        self->start();
    }
}

} // namespace kinlark
