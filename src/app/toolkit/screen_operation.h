#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

namespace kinlark {

// The text of any error that ends a screen operation: what() of a standard exception, else
// "unknown error".
QString failureText(std::exception_ptr error);

// Shows `prefix` followed by the error's text as `screen`'s brief message.
void reportFailure(QWidget *screen, const QString &prefix, std::exception_ptr error);

// One operation of a screen (a load, a save, a generation), run the same way everywhere:
// - a start while the operation runs is ignored, so a second press never runs it twice;
// - a failure escaping the body is shown as the screen's brief message: the prefix followed by the
//   error's text ("Error saving animal: " + SQLite's message);
// - finished() is emitted when a run ends, either way, so tests can wait for it.
// The body is usually a member coroutine of the screen; it keeps its own QPointer guard after every
// co_await. The operation belongs to the screen and goes away with it.
class ScreenOperation : public QObject
{
    Q_OBJECT

public:
    using Body = std::function<QCoro::Task<>()>;

    ScreenOperation(QWidget *screen, QString failurePrefix, Body body);

    bool isRunning() const { return _running; }
    // Runs the body now unless a run is under way; returns whether it started.
    bool start();
    // Starts from the event loop: used for a screen's loads, so that an answer ready at once still
    // finds the screen placed in its window.
    void startSoon();
    // Runs the body now, or, when a run is under way, once more right after it ends: a reload asked
    // for while a load runs must still show what was written meanwhile.
    void rerun();

signals:
    void finished();

private:
    static QCoro::Task<> run(QPointer<ScreenOperation> self);

    QPointer<QWidget> _screen;
    QString _failurePrefix;
    Body _body;
    bool _running = false;
    bool _rerunRequested = false;
};

} // namespace kinlark
