/*
 * Builds a compressed offspring list in two passes. The first counts each parent's offspring one
 * slot to the right, prefix sums turn the counts into start offsets, and the second places each
 * child at its parent's next free slot. Children are visited in index order, so each list stays in
 * index order.
 */
#include "breeding/offspring_index.h"

namespace kinlark {

OffspringIndex::OffspringIndex(const PedigreeGraph &graph) : _starts(std::size_t(graph.size()) + 1, 0)
{
    const int size = graph.size();
    // Counted first, then placed: two passes over the graph, no sorting.
    for (int child = 0; child < size; ++child) {
        const int sire = graph.sire(child);
        const int dam = graph.dam(child);
        if (sire >= 0)
            ++_starts[std::size_t(sire) + 1];
        // A child naming the same animal as sire and dam is counted once, matching the single
        // placement below.
        if (dam >= 0 && dam != sire)
            ++_starts[std::size_t(dam) + 1];
    }
    // The counts become start offsets: counts 0, 2, 0, 1 for three animals become 0, 2, 2, 3.
    for (std::size_t i = 1; i < _starts.size(); ++i)
        _starts[i] += _starts[i - 1];
    _offspring.resize(std::size_t(_starts.back()));
    // One write cursor per animal, starting at its own offset.
    std::vector<std::int32_t> next(_starts.begin(), _starts.end() - 1);
    for (int child = 0; child < size; ++child) {
        const int sire = graph.sire(child);
        const int dam = graph.dam(child);
        if (sire >= 0)
            _offspring[std::size_t(next[std::size_t(sire)]++)] = child;
        if (dam >= 0 && dam != sire)
            _offspring[std::size_t(next[std::size_t(dam)]++)] = child;
    }
}

std::size_t OffspringIndex::memoryBytes() const
{
    return sizeof(*this) + (_starts.capacity() + _offspring.capacity()) * sizeof(std::int32_t);
}

} // namespace kinlark
