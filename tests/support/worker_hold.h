#pragma once

#include "database/internal/database.h"

#include <QFuture>

#include <memory>

namespace kinlark::testing {

// Keeps the database worker busy until released, so that a test can look at a screen while its
// requests wait in the queue, or close it before they are answered. Once made, the worker is
// inside the hold (unless it stopped first), or, for a hold queued behind other work, only queued.
class WorkerHold
{
public:
    enum class Start { Held, Queued };

    explicit WorkerHold(const std::shared_ptr<Database> &database, Start start = Start::Held);
    // Holds a bare executor's worker.
    explicit WorkerHold(SqlExecutor &executor);
    ~WorkerHold();

    WorkerHold(const WorkerHold &) = delete;
    WorkerHold &operator=(const WorkerHold &) = delete;

    // Lets the worker go on; waits until it has left the hold.
    void release();
    // Lets the worker go on without waiting for it.
    void letGo();

private:
    struct Gate;
    void waitUntilHeld();

    std::shared_ptr<Gate> _gate;
    QFuture<int> _holding;
    bool _released = false;
};

} // namespace kinlark::testing
