/*
 * Measures a pedigree for a given sire and dam: the longest line of placed ancestors above them,
 * the share of known ancestors in each checked generation, and a completeness figure that combines
 * the sire's side and the dam's. Depth comes from an AncestorSweep over positions. The shares come
 * from expanding chart cards a fixed number of generations, so a loop only repeats animals.
 */
#include "breeding/pedigree_depth.h"

#include "breeding/ancestor_sweep.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kinlark {

namespace {

// Longest line above the parents, over placed animals only.
int deepestLine(const AncestryOrder &order, int sirePosition, int damPosition)
{
    AncestorSweep sweep(order);
    for (const int parent : {sirePosition, damPosition}) {
        if (parent >= 0)
            sweep.add(parent);
    }
    sweep.run();
    // By position, uninitialised but for the animals visited.
    const std::unique_ptr<int[]> depths(new int[std::size_t(order.size())]);
    for (const int p : sweep.visited())
        depths[std::size_t(p)] = 0;
    for (const int parent : {sirePosition, damPosition}) {
        if (parent >= 0)
            depths[std::size_t(parent)] = 1;
    }
    int deepest = 0;
    // Depths are pushed from each animal to its parents, which gives the longest line only if
    // visited() lists every animal before its parents.
    for (const int p : sweep.visited()) {
        const int depth = depths[std::size_t(p)];
        deepest = std::max(deepest, depth);
        for (const int parent : {order.sireAt(p), order.damAt(p)}) {
            if (parent >= 0)
                depths[std::size_t(parent)] = std::max(depths[std::size_t(parent)], depth + 1);
        }
    }
    return deepest;
}

} // namespace

PedigreeDepth pedigreeDepth(const PedigreeGraph &graph, const AncestryOrder &order, int sire, int dam)
{
    PedigreeDepth depth;
    const int sirePosition = sire < 0 ? -1 : order.position(sire);
    const int damPosition = dam < 0 ? -1 : order.position(dam);
    // A given parent without a position sits on or above a loop, so the depth is -1.
    if ((sire >= 0 && sirePosition < 0) || (dam >= 0 && damPosition < 0))
        depth.generations = -1;
    else
        depth.generations = deepestLine(order, sirePosition, damPosition);

    // The chart's cards generation by generation: the sire's side first, then the dam's. A fixed
    // number of steps, so a loop only repeats animals.
    std::vector<int> cards{sire, dam};
    double sireSide = 0.0;
    double damSide = 0.0;
    for (int g = 0; g < PedigreeDepth::checkedGenerations; ++g) {
        // Cards double each generation, and the first half always descends from the sire: in
        // generation 1 cards 0 and 1 are the sire's parents.
        const std::size_t half = cards.size() / 2;
        int knownSire = 0;
        int knownDam = 0;
        for (std::size_t s = 0; s < cards.size(); ++s) {
            if (cards[s] >= 0)
                ++(s < half ? knownSire : knownDam);
        }
        // Three known cards out of four give 0.75.
        depth.known[std::size_t(g)] = double(knownSire + knownDam) / double(cards.size());
        sireSide += double(knownSire) / double(half);
        damSide += double(knownDam) / double(half);
        std::vector<int> next;
        next.reserve(cards.size() * 2);
        for (const int card : cards) {
            // An unknown card yields two unknown parents, keeping every card below it in place.
            next.push_back(card < 0 ? -1 : graph.sire(card));
            next.push_back(card < 0 ? -1 : graph.dam(card));
        }
        cards = std::move(next);
    }
    sireSide /= PedigreeDepth::checkedGenerations;
    damSide /= PedigreeDepth::checkedGenerations;
    // Both sides at zero would divide by zero, so completeness keeps its default.
    if (sireSide + damSide > 0.0)
        depth.completeness = 2.0 * sireSide * damSide / (sireSide + damSide);
    return depth;
}

} // namespace kinlark
