#pragma once

#include "breeding/ancestry_order.h"
#include "breeding/pedigree_graph.h"

#include <array>

namespace kinlark {

// How much recorded ancestry stands behind a figure.
struct PedigreeDepth
{
    static constexpr int checkedGenerations = 5;

    // The deepest known line: 1 when only parents are known; -1 when the ancestry loops.
    int generations = 0;
    // Share of the 2^g ancestors known in generation g = 1 (parents) .. 5.
    std::array<double, checkedGenerations> known{};
    // MacCluer's index over the five generations: 2·Cs·Cd / (Cs + Cd), Cs and Cd the mean
    // shares known on the sire's and on the dam's side; 0 when one side is wholly unknown.
    double completeness = 0.0;
};

// The depth of the pedigree of an offspring of `sire` and `dam` (graph indices, -1 when unknown).
PedigreeDepth pedigreeDepth(const PedigreeGraph &graph, const AncestryOrder &order, int sire, int dam);

} // namespace kinlark
