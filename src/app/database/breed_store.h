#pragma once

#include "database/database_helper.h"
#include "database/models/breed.h"
#include "database/models/custom_field.h"

#include <QCoroTask>

#include <vector>

namespace kinlark {

// Breeds and the definitions of their custom fields. Every write is one job on the database
// worker inside one transaction: it is stored whole or, when any statement fails, not at all, and
// DatabaseError is thrown. No operation touches the store after its first suspension, so the
// screen that owns the store may close while a job runs; the job still runs to its end.
class BreedStore
{
public:
    explicit BreedStore(DatabaseHelper &helper = DatabaseHelper::instance()) : _helper(helper) {}

    // Every breed, sorted by name in code-unit order.
    QCoro::Task<std::vector<Breed>> breeds();
    // Inserts a breed without id, updates one with id; returns the breed's id.
    QCoro::Task<Id> saveBreed(Breed breed);
    // Removes the values of the breed's animals, resets those animals to no breed, removes the
    // breed's field definitions and the breed itself.
    QCoro::Task<> deleteBreed(Id breedId);

    // The breed's field definitions by display order.
    QCoro::Task<std::vector<CustomField>> fields(Id breedId);
    // Inserts a field without id, updates one with id; returns the field's id.
    QCoro::Task<Id> saveField(CustomField field);
    // Removes the values recorded for the field, then its definition.
    QCoro::Task<> deleteField(Id fieldId);

private:
    DatabaseHelper &_helper;
};

} // namespace kinlark
