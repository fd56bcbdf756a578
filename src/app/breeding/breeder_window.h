#pragma once

#include "breeding/ancestry_order.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kinlark {

// The order in which the tabular method visits the animals, and how many breeders it must keep at
// once. A breeder (a parent of an animal whose F needs its relationships) enters just before its
// first such offspring and leaves after its last one, so few are kept at once however deep the
// pedigree is: about the breeders of the generations that are still having young.
struct WindowPlan
{
    // Positions of the animals whose F needs a relationship (both parents known) or whose
    // relationships are needed (breeders), parents before offspring.
    std::vector<std::int32_t> visits;
    // For a breeder, the index in `visits` of its last offspring there; -1 for the others.
    std::vector<std::int32_t> lastUse;
    // The most breeders kept at the same time.
    int widest = 0;

    std::size_t tableBytes() const { return std::size_t(widest) * std::size_t(widest) * sizeof(double); }
};

WindowPlan planWindow(const AncestryOrder &order);

// F by position through the tabular method over the plan's window: the additive relationships of
// the breeders kept form a square table; a breeder's row is the mean of its parents' rows, with
// 1 + F on the diagonal. Work: the visits times the breeders kept at once; memory: the plan's
// tableBytes(). No recursion.
std::vector<double> inbreedingByWindow(const AncestryOrder &order, const WindowPlan &plan);

} // namespace kinlark
