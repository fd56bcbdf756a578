#pragma once

#include "breeding/ancestry_order.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kinlark {

// Walks from one or more placed animals up through all their ancestors, youngest first (by
// descending position), without recursion. Along the way it sums each ancestor's gene-path
// weight: Σ over the paths from a start animal to it of start weight · (½)^length. Reusable:
// each run clears only what the previous one touched.
class AncestorSweep
{
public:
    explicit AncestorSweep(const AncestryOrder &order);

    // Marks a start animal (a position) with a weight; marking one twice adds the weights.
    void add(int position, double weight = 1.0);
    // Visits every marked animal and its ancestors, each once, youngest first; ancestors at a
    // position below `floor` are left out (and so are theirs).
    void run(int floor = 0);
    void clear();

    // What the last run visited, youngest first.
    const std::vector<std::int32_t> &visited() const { return _visited; }
    // The weight of a position the last run reached.
    double weight(int position) const { return _weights[std::size_t(position)]; }
    bool reached(int position) const;

private:
    void mark(int position);
    // The highest marked position at or below `position`, -1 when none.
    int markedAtOrBelow(int position) const;

    const AncestryOrder &_order;
    // Set when a position is first marked: left uninitialised, so a sweep over a few animals of a
    // large register touches only their part.
    std::unique_ptr<double[]> _weights;
    // One bit per position, and one bit per word of those telling whether it has any set: a
    // sweep of a few animals in a large register skips the empty stretches 4,096 positions at a time.
    std::vector<std::uint64_t> _marks;
    std::vector<std::uint64_t> _markedWords;
    std::vector<std::int32_t> _visited;
    int _highest = -1;
};

} // namespace kinlark
