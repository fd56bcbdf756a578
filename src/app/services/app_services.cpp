/*
 * Builds the services around one database helper and restores a snapshot, signalling that the
 * register was reopened whether or not the restore worked.
 */
#include "services/app_services.h"

#include "services/data_care.h"

#include <QDateTime>
#include <QPointer>

namespace kinlark {

// _animalChanges is declared before _breedingFigures, so it is constructed first and can be handed
// to it here.
AppServices::AppServices(DatabaseHelper &helper, QObject *parent)
    : QObject(parent),
      _helper(helper),
      _breedingFigures(_animalChanges),
      _clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{}

AppServices::~AppServices() = default;

QCoro::Task<RestoredSnapshot> AppServices::restoreSnapshot(QString snapshotPath)
{
    // QPointer shows whether the services were destroyed while the restore was suspended, so no
    // signal is sent from a dead object.
    QPointer self(this);
    auto restoring = kinlark::restoreSnapshot(_helper, _animalChanges, std::move(snapshotPath));
    try {
        RestoredSnapshot restored = co_await restoring;
        if (self)
            emit registerReopened();
        co_return restored;
    } catch (...) {
        if (self)
            emit registerReopened();
        throw;
    }
}

} // namespace kinlark
