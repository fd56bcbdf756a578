#pragma once

#include <QCoroTask>
#include <QPointer>

namespace kinlark {

class AppServices;
class RootView;

// The application's entry, started by the host once the root view is installed: prepares the
// platform services, runs the database on its background worker, waits until "pedigree.db" is
// open with its schema, and only then shows MyApp in the root view. When the database cannot be
// opened the root view shows why instead, and the file is left as it was. Completes when the
// user interface has been started.
QCoro::Task<> main();

// Opens "pedigree.db" and shows MyApp in `rootView`, or why it cannot be opened (with the snapshots
// to go back to, when one may mend it; a restore from there opens the register again). Also used
// after a restore from the damage report shown while running.
QCoro::Task<> openRegister(QPointer<RootView> rootView, AppServices *services);

} // namespace kinlark
