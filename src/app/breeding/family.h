#pragma once

#include "breeding/inbreeding_table.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace kinlark {

// One animal as a family line names it.
struct Relative
{
    Id id = 0;
    QString name;

    friend bool operator==(const Relative &, const Relative &) = default;
};

// The offspring an animal had with one other parent on one date of birth.
struct Litter
{
    // Absent when the offspring's date of birth is not known.
    std::optional<QDate> dateOfBirth;
    // Absent when the other parent is unknown (no id recorded, or an id naming no animal).
    std::optional<Relative> otherParent;
    // By name (code-unit order), then by id.
    std::vector<Relative> offspring;
};

// An animal's offspring and siblings. Siblings share a known parent: full siblings both the sire
// and the dam, half siblings one of them and not the other (an unknown parent is not shared).
struct Family
{
    // Newest first; those of unknown date last.
    std::vector<Litter> litters;
    int offspringCount = 0;
    std::vector<Relative> fullSiblings;
    std::vector<Relative> halfSiblingsBySire;
    std::vector<Relative> halfSiblingsByDam;
};

// The family of the animal `id` (empty when it is not in the table's graph). Reads the table's
// offspring index: the work grows with the family, not with the register.
Family animalFamily(const InbreedingTable &table, Id id);

} // namespace kinlark
