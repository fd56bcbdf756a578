#pragma once

#include "breeding/pedigree_graph.h"

#include <cstdint>
#include <vector>

namespace kinlark {

// The animals of a graph in an order where parents come before their offspring (a "position"
// per animal), found without recursion. An animal on a loop of descent, or descending from one,
// has no position: no such order exists for it.
class AncestryOrder
{
public:
    explicit AncestryOrder(const PedigreeGraph &graph);

    int size() const { return int(_byPosition.size()); }
    // The position of an animal (graph index), or -1 when its ancestry loops.
    int position(int index) const { return _positions[std::size_t(index)]; }
    int animalAt(int position) const { return _byPosition[std::size_t(position)]; }
    // A parent's position, -1 when unknown.
    int sireAt(int position) const { return _sires[std::size_t(position)]; }
    int damAt(int position) const { return _dams[std::size_t(position)]; }

    bool hasLoops(int graphSize) const { return size() < graphSize; }

private:
    std::vector<std::int32_t> _positions;
    std::vector<std::int32_t> _byPosition;
    std::vector<std::int32_t> _sires;
    std::vector<std::int32_t> _dams;
};

} // namespace kinlark
