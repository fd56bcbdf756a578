#include "support/worker_hold.h"

#include <QSemaphore>

namespace kinlark::testing {

WorkerHold::WorkerHold(const std::shared_ptr<Database> &database) : _gate(std::make_shared<QSemaphore>(0))
{
    _holding = database->run([gate = _gate](SQLite::Database &) {
        gate->acquire();
        return 0;
    });
}

WorkerHold::WorkerHold(SqlExecutor &executor) : _gate(std::make_shared<QSemaphore>(0))
{
    _holding = executor.submit([gate = _gate] {
        gate->acquire();
        return 0;
    });
}

WorkerHold::~WorkerHold()
{
    release();
}

void WorkerHold::release()
{
    letGo();
    _holding.waitForFinished();
}

void WorkerHold::letGo()
{
    if (_released)
        return;
    _released = true;
    _gate->release();
}

} // namespace kinlark::testing
