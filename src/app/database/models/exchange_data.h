#pragma once

#include "database/models/animal.h"
#include "database/models/breed.h"
#include "database/models/custom_field.h"

#include <QStringList>

#include <cstddef>
#include <vector>

namespace kinlark {

// One row of CustomFieldValues.
struct StoredValue
{
    Id animalId = 0;
    Id fieldId = 0;
    QString value;
};

// Everything the register holds that a CSV file carries, read in one job.
struct RegisterContents
{
    std::vector<Animal> animals;
    // Sorted by name in code-unit order.
    std::vector<Breed> breeds;
    // By breed, then display order.
    std::vector<CustomField> fields;
    std::vector<StoredValue> values;
    // Rows of Animals that could not be read as an animal (written by another program).
    int unreadableAnimals = 0;
};

// A record an import refers to: nothing, a stored row by its id, or a record the same import adds,
// by its index among the import's records of that kind.
struct RecordRef
{
    enum class Kind { none, stored, added };
    Kind kind = Kind::none;
    std::int64_t value = 0;

    static RecordRef stored(Id id) { return {Kind::stored, id}; }
    static RecordRef added(std::size_t index) { return {Kind::added, std::int64_t(index)}; }
    bool isNone() const { return kind == Kind::none; }

    friend bool operator==(const RecordRef &, const RecordRef &) = default;
};

struct NewCustomField
{
    RecordRef breed;
    QString fieldName;
    CustomFieldType fieldType = CustomFieldType::text;
    std::int64_t displayOrder = 0;
    std::optional<QStringList> dropdownOptions;
    bool includeInPedigree = false;
};

// The whole option list a stored dropdown field gets (its old options with the new ones after).
struct DropdownOptionsChange
{
    Id fieldId = 0;
    QStringList options;
};

struct NewAnimalValue
{
    RecordRef field;
    QString value;
};

struct NewAnimal
{
    QString name;
    QString sex;
    LocalDateTime dateOfBirth;
    RecordRef sire;
    RecordRef dam;
    RecordRef breed;
    std::optional<QString> photoPath;
    std::vector<NewAnimalValue> values;
};

// Everything one import writes.
struct ImportBatch
{
    QStringList newBreeds;
    std::vector<NewCustomField> newFields;
    std::vector<DropdownOptionsChange> optionChanges;
    std::vector<NewAnimal> animals;
};

// The ids the import's records received, in the batch's order.
struct ImportedIds
{
    std::vector<Id> breeds;
    std::vector<Id> fields;
    std::vector<Id> animals;
};

} // namespace kinlark
