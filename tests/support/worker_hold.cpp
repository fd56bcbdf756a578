#include "support/worker_hold.h"

#include <QSemaphore>

namespace kinlark::testing {

struct WorkerHold::Gate
{
    QSemaphore entered;
    QSemaphore open;

    int hold()
    {
        entered.release();
        open.acquire();
        return 0;
    }
};

WorkerHold::WorkerHold(const std::shared_ptr<Database> &database, Start start) : _gate(std::make_shared<Gate>())
{
    _holding = database->run([gate = _gate](SQLite::Database &) { return gate->hold(); });
    if (start == Start::Held)
        waitUntilHeld();
}

WorkerHold::WorkerHold(SqlExecutor &executor) : _gate(std::make_shared<Gate>())
{
    _holding = executor.submit([gate = _gate] { return gate->hold(); });
    waitUntilHeld();
}

WorkerHold::~WorkerHold()
{
    release();
}

void WorkerHold::waitUntilHeld()
{
    // A worker that stops first drops the hold unrun: its future then finishes instead.
    while (!_gate->entered.tryAcquire(1, 10) && !_holding.isFinished()) {}
}

void WorkerHold::release()
{
    letGo();
    try {
        _holding.waitForFinished();
    } catch (...) {
        // The hold's own outcome (the error of a worker that stopped first) tells nothing.
    }
}

void WorkerHold::letGo()
{
    if (_released)
        return;
    _released = true;
    _gate->open.release();
}

} // namespace kinlark::testing
