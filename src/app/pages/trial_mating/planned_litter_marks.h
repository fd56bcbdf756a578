#pragma once

#include "breeding/inbreeding_table.h"
#include "chart/pedigree_chart.h"

namespace kinlark {

// The printed chart's four columns: the litter, then three generations of ancestors.
inline constexpr int printedGenerations = 3;

// The marks and legend lines of the ancestors drawn more than once on the chart of a litter of
// `sire` and `dam`: "1  Rex — 3 times, 3.91 %", the share being the ancestor's part in the
// litter's inbreeding (left out when that cannot be computed). Reads only the table.
void markRepeatedAncestors(const InbreedingTable &table, Id sire, Id dam, std::vector<ChartMark> &marks,
                           std::vector<ChartLegendLine> &legend);

} // namespace kinlark
