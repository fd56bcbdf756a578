#pragma once

#include "breeding/duplicate_finder.h"
#include "database/animal_changes.h"
#include "database/database_helper.h"
#include "database/models/animal.h"
#include "database/models/custom_field.h"

#include <QCoroTask>
#include <QString>

#include <vector>

namespace kinlark {

// One animal of a probable duplicate pair, with what the list shows beside its own columns.
struct DuplicateSide
{
    Animal animal;
    // The names of its sire, dam and breed; empty when none is recorded (or the id points at nothing).
    QString sireName;
    QString damName;
    QString breedName;
    int offspring = 0;
};

struct DuplicateCandidate
{
    // The one entered first comes first; it is the one a merge keeps.
    DuplicateSide first;
    DuplicateSide second;
    DuplicateEvidence evidence = DuplicateEvidence::SameDateOfBirth;
};

// Reads the register and its breeds (one store read each) and finds the probable duplicate pairs
// (findDuplicates) on a pool thread, with each animal's parents, breed and offspring named.
// Throws DatabaseError when a read fails.
QCoro::Task<std::vector<DuplicateCandidate>> findDuplicateCandidates(DatabaseHelper &helper, AnimalChanges &changes);

// One custom field and the value each of two animals has for it (empty: none).
struct CustomValueChoice
{
    CustomField field;
    QString first;
    QString second;
};

// The fields of both animals' breeds (the first's breed's first, each in display order) with the
// two animals' values. Throws DatabaseError when a read fails.
QCoro::Task<std::vector<CustomValueChoice>> customValueChoices(DatabaseHelper &helper, AnimalChanges &changes,
                                                               Animal first, Animal second);

} // namespace kinlark
