#pragma once

#include "breeding/pedigree_graph.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kinlark {

// Every animal's offspring in one graph: the animals that name it as sire or as dam (once when it
// is both), in index order. Built once with the graph's indexes, which it is valid for as long as
// they are; immutable once built, so safe to read from several threads.
class OffspringIndex
{
public:
    explicit OffspringIndex(const PedigreeGraph &graph);

    std::span<const std::int32_t> offspringOf(int index) const
    {
        const auto begin = _starts[std::size_t(index)];
        return {_offspring.data() + begin, std::size_t(_starts[std::size_t(index) + 1] - begin)};
    }

    std::size_t memoryBytes() const;

private:
    // The offspring of animal i are _offspring[_starts[i]] up to _offspring[_starts[i + 1]].
    std::vector<std::int32_t> _starts;
    std::vector<std::int32_t> _offspring;
};

} // namespace kinlark
