#pragma once

#include "database/models/lineage_record.h"

#include <QString>

#include <optional>
#include <vector>

namespace kinlark {

// Two animals to be merged into one: `kept` stays with the chosen parents and takes over every
// offspring of `removed`, which goes.
struct MergeParents
{
    Id kept = 0;
    Id removed = 0;
    // The parents chosen for the kept animal (0: none); either may be one of the two.
    Id sire = 0;
    Id dam = 0;
    // The name the kept animal will have, for the reason.
    QString keptName;
};

// Why the merge cannot be made, none when it can: it would make the kept animal its own ancestor
// (its chosen parent is one of the two, or descends from them), or one animal both sire and dam
// of the same offspring (the kept one of an offspring of both, or the chosen sire also the chosen
// dam). `animals` must hold the two, every ancestor of the chosen sire and dam, and every
// offspring of the two; others are ignored. Pure; walks the ancestry iteratively (loops in the
// recorded data end the walk, they do not hang it).
std::optional<QString> mergeRefusal(const std::vector<LineageRecord> &animals, const MergeParents &merge);

} // namespace kinlark
