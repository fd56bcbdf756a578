#pragma once

#include "breeding/inbreeding_table.h"
#include "breeding/pedigree_depth.h"

#include <QString>

#include <optional>
#include <vector>

namespace kinlark {

struct CommonAncestor
{
    Id id = 0;
    QString name;
    // Its part of the offspring's F (a fraction, as F is).
    double contribution = 0.0;
};

// The coefficient of inbreeding of an animal, or of the offspring of a trial mating, with what
// stands behind it.
struct InbreedingFigures
{
    // F as a fraction; absent when it cannot be computed, `notComputable` then says why.
    std::optional<double> inbreeding;
    QString notComputable;
    PedigreeDepth depth;
    // Largest first.
    std::vector<CommonAncestor> commonAncestors;
    int moreCommonAncestors = 0;
};

struct TrialMatingFigures
{
    InbreedingFigures offspring;
    // Wright's coefficient of relationship of the parents: a / √((1 + F_sire)(1 + F_dam)).
    std::optional<double> relationship;
    std::optional<double> sireInbreeding;
    std::optional<double> damInbreeding;
};

// The figures of the animal with `id`, with at most `listed` common ancestors.
InbreedingFigures animalInbreeding(const InbreedingTable &table, Id id, int listed);

// The figures of an offspring of `sire` and `dam` that does not exist.
TrialMatingFigures trialMating(const InbreedingTable &table, Id sire, Id dam, int listed);

} // namespace kinlark
