#pragma once

#include "breeding/ancestry_order.h"
#include "breeding/pedigree_graph.h"

#include <vector>

namespace kinlark {

// Loops of descent, as graph indices: loop[0] is the animal the loop is told from, each next
// one a parent of the one before, and loop[0] a parent of the last (a self-parent is a loop of one).

// The loop an animal without a position is on, or that its ancestry runs into (found by walking
// up through parents without a position, each of which has such a parent in turn).
std::vector<int> loopAbove(const PedigreeGraph &graph, const AncestryOrder &order, int index);

// A shortest loop through the animal; empty when it is on none.
std::vector<int> loopThrough(const PedigreeGraph &graph, const AncestryOrder &order, int index);

// Whether each animal is on a loop (among the animals without a position).
std::vector<bool> animalsOnLoops(const PedigreeGraph &graph, const AncestryOrder &order);

// A path from `from` up to `to` through recorded parents (from first, to last), empty when `to`
// is not an ancestor of `from`. Breadth first: a shortest one.
std::vector<int> pathUp(const PedigreeGraph &graph, int from, int to);

} // namespace kinlark
