#pragma once

#include <QCoroTask>

namespace kinlark {

// The application's entry, started by the host once the root view is installed: prepares the
// platform services, runs the database on its background worker, waits until "pedigree.db" is
// open with its schema, and only then shows MyApp in the root view. When the database cannot be
// opened the root view shows why instead, and the file is left as it was. Completes when the
// user interface has been started.
QCoro::Task<> main();

} // namespace kinlark
