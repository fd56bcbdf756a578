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
// - a start while the operation runs is ignored, so a second press never runs it twice; except for
//   a save (made with forSaves), where it runs once more right after the run under way, with the
//   inputs of the moment of that start, so a correction saved with a second press is not lost;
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
    // Takes what a run needs from the screen at the moment of a start (the inputs, when Save is
    // pressed) and gives the run that writes it.
    using Preparation = std::function<Body()>;

    ScreenOperation(QWidget *screen, QString failurePrefix, Body body);

    // A save: every start takes the screen's inputs at once through `prepare`. A start while a run
    // is under way runs once more right after that run ends, with the inputs of the latest such
    // start (starts in between are folded into that one run).
    static ScreenOperation *forSaves(QWidget *screen, QString failurePrefix, Preparation prepare);

    bool isRunning() const { return _running; }
    // Whether another run will follow the one under way. A save that would close its screen or
    // announce success leaves that to the run that follows.
    bool hasRunWaiting() const { return bool(_waiting) || _rerunRequested; }
    // Runs the body now unless a run is under way; returns whether it started. A save's start
    // while a run is under way is kept for right after it (and returns false).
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
    void runNow(Body body);
    static QCoro::Task<> run(QPointer<ScreenOperation> self, Body body);

    QPointer<QWidget> _screen;
    QString _failurePrefix;
    Body _body;
    Preparation _prepare;
    // A save's run that waits for the one under way.
    Body _waiting;
    bool _running = false;
    bool _rerunRequested = false;
};

} // namespace kinlark
