#pragma once

#include "toolkit/screen_operation.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace kinlark::testing {

// Counts the ends of one named operation of a screen from now on, so that a test waits for the
// operation itself: QTRY_COMPARE(saving.runs(), 1).
class OperationWatch
{
public:
    OperationWatch(QObject *screen, const QString &operationName)
        : _operation(screen->findChild<ScreenOperation *>(operationName)),
          _finished(_operation, &ScreenOperation::finished)
    {}

    bool isValid() const { return _operation; }
    ScreenOperation *operation() const { return _operation; }
    int runs() const { return int(_finished.count()); }
    // Waits until `runs` runs have ended; false after the timeout.
    [[nodiscard]] bool waitFor(int runs = 1, int timeoutMs = 10000) const
    {
        return QTest::qWaitFor([&] { return _finished.count() >= runs; }, timeoutMs);
    }

private:
    QPointer<ScreenOperation> _operation;
    QSignalSpy _finished;
};

} // namespace kinlark::testing
