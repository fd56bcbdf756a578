#pragma once

#include "breeding/breeding_figures.h"

#include <QString>

namespace kinlark {

// A fraction as a percentage with two decimals: "3.12 %", "0.00 %"; a share above 0 that would
// show as 0.00 reads "< 0.01 %".
QString percentText(double fraction);

// The depth behind a figure: "over 8 generations; 5-generation pedigree 94 % complete", "no
// ancestors recorded"; empty when the ancestry loops.
QString depthText(const PedigreeDepth &depth);

// "Rex: 3.13 %".
QString commonAncestorText(const CommonAncestor &ancestor);

// "and 12 more".
QString moreAncestorsText(int count);

} // namespace kinlark
