#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

// Ends the process right after the first paint of the widget `isTarget` accepts has been
// flushed, so a benchmark can time start-up as a whole process. Ends with exit code 2 if that
// never happens within `timeoutMs`.
class FirstPaintExit : public QObject
{
public:
    explicit FirstPaintExit(std::function<bool(QObject *)> isTarget, int timeoutMs = 30000)
        : _isTarget(std::move(isTarget))
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(timeoutMs, [] { std::_Exit(2); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !_seen && _isTarget(watched)) {
            _seen = true;
            // Queued: the paint completes and reaches the screen before the process ends.
            QTimer::singleShot(0, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    std::function<bool(QObject *)> _isTarget;
    bool _seen = false;
};
