#pragma once

#include "breeding/ancestry_order.h"
#include "breeding/offspring_index.h"
#include "breeding/pedigree_graph.h"

#include <memory>
#include <optional>
#include <vector>

namespace kinlark {

// A graph with its order of descent, the coefficient of inbreeding of every animal whose ancestry
// does not loop and every animal's offspring: what the figures of one animal or of one trial
// mating, and an animal's family, are read from.
// Immutable once built; safe to read from several threads.
class InbreedingTable
{
public:
    explicit InbreedingTable(std::shared_ptr<const PedigreeGraph> graph);

    const PedigreeGraph &graph() const { return *_graph; }
    const std::shared_ptr<const PedigreeGraph> &sharedGraph() const { return _graph; }
    const AncestryOrder &order() const { return _order; }
    const OffspringIndex &offspring() const { return _offspring; }
    // F by position.
    const std::vector<double> &inbreeding() const { return _inbreeding; }
    // F of an animal (graph index); nothing when its ancestry loops.
    std::optional<double> inbreedingOf(int index) const;

    std::size_t memoryBytes() const;

private:
    std::shared_ptr<const PedigreeGraph> _graph;
    AncestryOrder _order;
    std::vector<double> _inbreeding;
    OffspringIndex _offspring;
};

} // namespace kinlark
