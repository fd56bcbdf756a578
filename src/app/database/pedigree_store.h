#pragma once

#include "database/animal_changes.h"
#include "database/database_helper.h"
#include "database/models/animal.h"
#include "database/models/pedigree_data.h"

#include <QCoroTask>
#include <QFuture>
#include <QPointer>

namespace kinlark {

// The database side of a pedigree generation. Failures come out as DatabaseError; no operation
// touches the store after its first suspension.
class PedigreeStore
{
public:
    // `changes` hears of every write once it has committed.
    explicit PedigreeStore(AnimalChanges &changes, DatabaseHelper &helper = DatabaseHelper::instance())
        : _helper(helper), _changes(&changes)
    {}

    // The three reads of a generation as one job: the animal and its ancestors to
    // great-grandparents, every custom value of the animals found, and the first settings row.
    QCoro::Task<PedigreeReading> read(Id animalId);
    // The same job, handed over once it is queued: its future finishes on the database worker, so
    // work chained onto it (continueInBackground) does not wait for the UI thread.
    QCoro::Task<QFuture<PedigreeReading>> startRead(Id animalId);

    // The reads of a planned litter's chart as one job: the sire's and the dam's ancestry, each
    // a generation down (the parent at depth 2), under a subject of depth 1 that exists nowhere
    // (id 0, name none) with them as its parents; the custom values of the animals found; the
    // first settings row.
    QCoro::Task<PedigreeReading> readPlannedLitter(Id sireId, Id damId);

    // Rewrites every column of the animal's row with the new pedigreePath, as one transaction;
    // when that changes the stored breedId, the animal's custom values are deleted with it. A row
    // that already holds every value is left alone: nothing is written, so the file, its journal
    // and the disk are not touched. Announces AnimalChanges::changed({id}) after the commit.
    QCoro::Task<> recordPedigreePath(Animal record);

private:
    DatabaseHelper &_helper;
    QPointer<AnimalChanges> _changes;
};

// The typed forms of the rows; values another program stored with an unexpected type read as
// absent (texts, a number as text) or 0 (ids).
PedigreeAnimal pedigreeAnimalFromRow(const Row &row);
PedigreeFieldValue pedigreeFieldValueFromRow(const Row &row);

} // namespace kinlark
