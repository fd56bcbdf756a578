#pragma once

#include "breeding/ancestry_order.h"

#include <cstddef>
#include <vector>

namespace kinlark {

// The coefficient of inbreeding of every placed animal, by position, over all recorded
// generations. An animal with both parents known has F = a(sire, dam) / 2, where a is the additive
// relationship. Through the breeders' window (breeder_window.h) when its table fits in
// windowBudgetBytes, else through the sire passes below. Exact; no recursion.
std::vector<double> inbreedingByPosition(const AncestryOrder &order);

// The most memory the window's table may take.
constexpr std::size_t windowBudgetBytes = std::size_t(64) << 20;

// The same figures found column by column of the relationship matrix, one column per sire, with
// Colleau's indirect method A = T·D·T' (an upward pass over the sire's ancestors, a downward pass
// to its mates), restricted to the animals that are parents, and with several sires of the same
// generation depth in one pass. Memory follows the number of breeders; work, the number of sires
// times the breeders up to each.
std::vector<double> inbreedingBySirePasses(const AncestryOrder &order);

// Within-family variance of an animal's Mendelian sampling, from its known parents' F:
// 1 - Σ over known parents ¼·(1 + F).
inline double mendelianVariance(int sire, int dam, const std::vector<double> &f)
{
    double d = 1.0;
    if (sire >= 0)
        d -= 0.25 * (1.0 + f[std::size_t(sire)]);
    if (dam >= 0)
        d -= 0.25 * (1.0 + f[std::size_t(dam)]);
    return d;
}

} // namespace kinlark
