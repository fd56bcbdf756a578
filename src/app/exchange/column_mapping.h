#pragma once

#include "database/models/custom_field.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace kinlark {

// What a column of the file fills in.
enum class ColumnRole { unmapped, id, name, sex, dateOfBirth, sireId, sire, damId, dam, breed, photo, customField };

// What a custom field column's header says of its field, so that an export brings the field
// back as it was: its kind, for a dropdown its options, and whether it is printed on pedigrees.
struct FieldDefinition
{
    CustomFieldType fieldType = CustomFieldType::text;
    std::optional<QStringList> dropdownOptions;
    bool includeInPedigree = false;

    static FieldDefinition of(const CustomField &field)
    {
        return {field.fieldType, field.fieldType == CustomFieldType::dropdown ? field.dropdownOptions : std::nullopt,
                field.includeInPedigree};
    }
    friend bool operator==(const FieldDefinition &, const FieldDefinition &) = default;
};

// A column's target. For a custom field: the field's name, and the breed it belongs to, or
// none when it is a field of each row's own breed.
struct ColumnTarget
{
    ColumnRole role = ColumnRole::unmapped;
    QString breedName;
    QString fieldName;
    // For a custom field, what its header says of the field, used when the import creates it.
    std::optional<FieldDefinition> definition;

    static ColumnTarget of(ColumnRole role) { return {role, {}, {}, {}}; }
    static ColumnTarget field(QString breedName, QString fieldName,
                              std::optional<FieldDefinition> definition = std::nullopt)
    {
        return {ColumnRole::customField, std::move(breedName), std::move(fieldName), std::move(definition)};
    }
    friend bool operator==(const ColumnTarget &, const ColumnTarget &) = default;
};

using ColumnMapping = std::vector<ColumnTarget>;

// The export's header of a role ("id", "name", "date of birth", ...); empty for the others.
QString exportHeader(ColumnRole role);
// "<breed>: <field>".
QString customFieldHeader(const QString &breedName, const QString &fieldName);
// The export's header of a field: "<breed>: <field> [<kind>]", with ", in pedigree" after the
// kind when the field is printed on pedigrees and, for a dropdown with options, ": " and the
// options joined by "|" as they are stored: "Collie: Coat [dropdown, in pedigree: Rough|Smooth]".
QString customFieldHeader(const QString &breedName, const QString &fieldName, const FieldDefinition &definition);
// What the preview calls a target: "Name", "Date of birth", "Sire (name)", "Field of Collie: Coat", ...
QString targetLabel(const ColumnTarget &target);

// The target each header suggests: the export's own headers and common alternatives ("DOB",
// "birth date", "father", "mother", "gender", ...), compared without regard to case, spaces,
// "_" and "-"; "<breed>: <field>" as a field of that breed, where a header holds ": " more than
// once split after one of `knownBreeds` when one fits. When a column is the breed, every other
// header becomes a field of each row's breed named like it; without one, such a header is left
// unmapped. A header whose role or field an earlier column already has is left unmapped.
ColumnMapping guessMapping(const QStringList &header, const QStringList &knownBreeds);

} // namespace kinlark
