#pragma once

#include "database/animal_changes.h"
#include "database/animal_store.h"
#include "database/exchange_store.h"
#include "database/litter_store.h"
#include "database/merge_store.h"
#include "database/pedigree_store.h"
#include "database/snapshot_restore.h"
#include "services/breeding_figures_cache.h"
#include "services/dismissed_duplicates.h"

#include <QCoroTask>

#include <QObject>

#include <functional>

namespace kinlark {

// The application's services and what they share, with one lifetime: `main` makes one and hands
// it to the screens through their constructors; a test makes its own for each test. It owns the
// change notification the stores announce their writes to and the breeding figures' cache, and
// hands out the stores whose writes are announced. It must outlive every screen given it.
class AppServices : public QObject
{
    Q_OBJECT

public:
    explicit AppServices(DatabaseHelper &helper = DatabaseHelper::instance(), QObject *parent = nullptr);
    ~AppServices() override;

    DatabaseHelper &databaseHelper() const { return _helper; }
    AnimalChanges &animalChanges() { return _animalChanges; }
    BreedingFiguresCache &breedingFigures() { return _breedingFigures; }

    // Stores whose writes announce themselves to animalChanges(); made for a call or kept.
    AnimalStore animalStore() { return AnimalStore(_animalChanges, _helper); }
    PedigreeStore pedigreeStore() { return PedigreeStore(_animalChanges, _helper); }
    ExchangeStore exchangeStore() { return ExchangeStore(_animalChanges, _helper); }
    LitterStore litterStore() { return LitterStore(_animalChanges, _helper); }
    MergeStore mergeStore() { return MergeStore(_animalChanges, _helper); }

    // The time files are stamped with, in milliseconds since the epoch: the wall clock, or a
    // test's own.
    qint64 now() const { return _clock(); }
    void setClock(std::function<qint64()> clock) { _clock = std::move(clock); }

    // The duplicate pairs the user said are not the same, for the rest of the session.
    DismissedDuplicates &dismissedDuplicates() { return _dismissedDuplicates; }

    // Goes back to the snapshot at `snapshotPath` (see restoreSnapshot in data_care.h), then tells
    // registerReopened(), whether or not the snapshot was restored. Throws RestoreError.
    QCoro::Task<RestoredSnapshot> restoreSnapshot(QString snapshotPath);

signals:
    // The register's connection was closed and opened again (a restore, done or refused): what
    // watches the open connection watches the new one.
    void registerReopened();

private:
    DatabaseHelper &_helper;
    AnimalChanges _animalChanges;
    BreedingFiguresCache _breedingFigures;
    DismissedDuplicates _dismissedDuplicates;
    std::function<qint64()> _clock;
};

} // namespace kinlark
