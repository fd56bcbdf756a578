#pragma once

#include <QStringList>

#include <vector>

namespace kinlark {

// What a column of the file fills in.
enum class ColumnRole { unmapped, id, name, sex, dateOfBirth, sireId, sire, damId, dam, breed, photo, customField };

// A column's target. For a custom field: the field's name, and the breed it belongs to, or
// none when it is a field of each row's own breed.
struct ColumnTarget
{
    ColumnRole role = ColumnRole::unmapped;
    QString breedName;
    QString fieldName;

    static ColumnTarget of(ColumnRole role) { return {role, {}, {}}; }
    static ColumnTarget field(QString breedName, QString fieldName)
    {
        return {ColumnRole::customField, std::move(breedName), std::move(fieldName)};
    }
    friend bool operator==(const ColumnTarget &, const ColumnTarget &) = default;
};

using ColumnMapping = std::vector<ColumnTarget>;

// The export's header of a role ("id", "name", "date of birth", ...); empty for the others.
QString exportHeader(ColumnRole role);
// "<breed>: <field>".
QString customFieldHeader(const QString &breedName, const QString &fieldName);
// What the preview calls a target: "Name", "Date of birth", "Sire (name)", "Field of Collie: Coat", ...
QString targetLabel(const ColumnTarget &target);

// The target each header suggests: the export's own headers and common alternatives ("DOB",
// "birth date", "father", "mother", "gender", ...), compared without regard to case, spaces,
// "_" and "-"; "<breed>: <field>" as a field of that breed, where a header holds ": " more than
// once split after one of `knownBreeds` when one fits. Every other header is left unmapped, and
// so is a header whose role an earlier column already has.
ColumnMapping guessMapping(const QStringList &header, const QStringList &knownBreeds);

} // namespace kinlark
