#pragma once

#include "database/animal_changes.h"
#include "database/database_helper.h"
#include "database/models/animal.h"
#include "database/models/breed.h"
#include "database/models/custom_field.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace kinlark {

// The text of one custom field's input as the form holds it (the value's stored form, untrimmed).
struct CustomValueInput
{
    Id fieldId = 0;
    QString text;
};

// Everything one press of "Save Animal" writes, taken from the form at the press.
struct AnimalSave
{
    Animal record;
    // The chosen breed's inputs in display order; none when no breed is chosen, and then the
    // animal's custom values are not written (though a breed change still deletes them).
    std::optional<std::vector<CustomValueInput>> customValues;
};

// A breed's fields in display order and an animal's stored values by field id.
struct BreedFieldValues
{
    std::vector<CustomField> fields;
    std::map<Id, QString> values;
};

// Reads and writes of the animal form. Each write is one job on the database worker inside one
// transaction: on failure nothing of it is kept and DatabaseError (SQLite's message) is thrown.
// No operation touches the store after its first suspension, so a store made for one call may go
// at once; the job still runs to its end.
class AnimalStore
{
public:
    // `changes` hears of every write once it has committed.
    explicit AnimalStore(AnimalChanges &changes, DatabaseHelper &helper = DatabaseHelper::instance())
        : _helper(helper), _changes(&changes)
    {}

    // Inserts the record (no id) or rewrites every column of its row, then writes each custom
    // value: a trimmed text that is not empty with INSERT OR REPLACE, an empty one by deleting
    // the field's row. When an update changes the stored breedId, every custom value of the
    // animal is deleted first. Returns the animal's id.
    // Announces AnimalChanges::changed({id}) after the commit.
    QCoro::Task<Id> saveAnimal(AnimalSave save);

    // At most 10 animals of `sex` whose name contains `text` (SQL LIKE), by name.
    QCoro::Task<std::vector<Animal>> searchParents(QString text, QString sex);
    // The name of the animal `id`, none when no such row exists.
    QCoro::Task<std::optional<QString>> parentName(Id id);
    // Every breed, sorted by name in code-unit order.
    QCoro::Task<std::vector<Breed>> breeds();
    // The fields of `breedId` and, for a stored animal, its values (of any breed), in one read.
    QCoro::Task<BreedFieldValues> breedFieldValues(Id breedId, OptionalId animalId);

private:
    DatabaseHelper &_helper;
    QPointer<AnimalChanges> _changes;
};

} // namespace kinlark
