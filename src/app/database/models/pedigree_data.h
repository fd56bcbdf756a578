#pragma once

#include "database/models/base_model.h"
#include "database/models/breeder_settings.h"

#include <QString>

#include <optional>
#include <vector>

namespace kinlark {

// One animal of a pedigree as the ancestry query finds it: one entry per path from the subject,
// so an ancestor reached along two paths comes twice. Parent ids are 0 for none.
struct PedigreeAnimal
{
    int depth = 0; // 1 the subject, 2 a parent, 3 a grandparent, 4 a great-grandparent
    Id id = 0;
    std::optional<QString> name;
    QString sex;
    Id sireId = 0;
    Id damId = 0;
    std::optional<QString> dateOfBirth; // in its stored form
    std::optional<QString> photoPath;
    std::optional<QString> pedigreePath;

    friend bool operator==(const PedigreeAnimal &, const PedigreeAnimal &) = default;
};

// One stored custom value of an animal of the pedigree, with its field's name and print flag.
struct PedigreeFieldValue
{
    Id animalId = 0;
    QString fieldName;
    bool includeInPedigree = false;
    QString value;

    friend bool operator==(const PedigreeFieldValue &, const PedigreeFieldValue &) = default;
};

// What a chart is drawn from: the ancestry in the engine's order and every custom value of its
// animals by the fields' display order.
struct PedigreeData
{
    std::vector<PedigreeAnimal> animals;
    std::vector<PedigreeFieldValue> fields;

    // Leaves out the values of one animal (one whose stored values are about to go).
    void dropValuesOf(Id animalId);

    friend bool operator==(const PedigreeData &, const PedigreeData &) = default;
};

// The three reads of a generation: the ancestry, the custom values and the first settings row.
struct PedigreeReading
{
    PedigreeData data;
    std::optional<BreederSettings> settings;
};

} // namespace kinlark
