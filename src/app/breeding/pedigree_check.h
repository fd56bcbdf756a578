#pragma once

#include "breeding/ancestry_order.h"
#include "breeding/pedigree_graph.h"

#include <QStringList>

#include <vector>

namespace kinlark {

// An animal whose recorded descent cannot be right, with what is wrong, one sentence each.
struct PedigreeProblem
{
    Id id = 0;
    QString name;
    QStringList problems;
};

// Every animal that is on a loop of descent, has a parent born after it or on the same day, a
// sire recorded as female or a dam as male, the same animal as sire and dam, or a parent id that
// names no animal; in id order.
std::vector<PedigreeProblem> checkPedigrees(const PedigreeGraph &graph, const AncestryOrder &order);

} // namespace kinlark
