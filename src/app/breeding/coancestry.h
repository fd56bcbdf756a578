#pragma once

#include "breeding/inbreeding_table.h"

#include <vector>

namespace kinlark {

// One common ancestor's part in the F of an offspring of the two animals.
struct AncestorShare
{
    int position = -1;
    double contribution = 0.0;
};

// How related two placed animals are, and through whom.
struct Coancestry
{
    // The additive relationship a(x, y); twice the F of their offspring. a(x, x) = 1 + F(x).
    double additive = 0.0;
    // Wright's terms by common ancestor A, (½)^(n1+n2+1)·(1 + F_A) summed over the pairs of paths
    // that meet only in A: largest first, at most the number asked for.
    std::vector<AncestorShare> largest;
    // Common ancestors not in `largest` that contribute more than nothing (those whose every pair
    // of paths runs through another animal contribute nothing and are not counted).
    int moreCount = 0;
};

// The relationship of the animals at `x` and `y` (positions) and their `listed` largest common
// ancestors. The relationship comes from the ancestors' gene-path weights and Mendelian
// variances (a = Σ_j L_xj·L_yj·D_j). A common ancestor's Wright term is the chance W(A) that the
// two lines of descent first meet in A, times (1 + F_A)/2; W follows youngest first from
// L_xA·L_yA = Σ_C W(C)·L_CA² over A and its descendants C. Ancestors are taken youngest first
// until no older one can reach the list (W(A) ≤ L_xA·L_yA).
Coancestry coancestry(const InbreedingTable &table, int x, int y, int listed);

// The Wright terms of the given ancestors (positions) in the F of an offspring of `x` and `y`, as
// `coancestry` lists them: 0 for one that is no common ancestor, or whose every pair of paths runs
// through a younger common ancestor. Only the common ancestors descending from those asked for
// are worked through.
std::vector<double> ancestorShares(const InbreedingTable &table, int x, int y, const std::vector<int> &ancestors);

} // namespace kinlark
