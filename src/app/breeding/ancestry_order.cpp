/*
 * Orders the animals so that parents come before offspring, using Kahn's algorithm. It counts each
 * animal's known parents and builds every parent's offspring list in one flat array. Animals with
 * no known parent are placed first, and an offspring is placed once its last parent is. An animal
 * on a loop of descent, or below one, never reaches zero waiting parents, so it gets no position.
 * Parents are then stored as positions.
 */
#include "breeding/ancestry_order.h"

namespace kinlark {

AncestryOrder::AncestryOrder(const PedigreeGraph &graph)
{
    const int count = graph.size();
    // Offspring lists in one array (an offspring appears once per parent slot it fills).
    std::vector<std::int32_t> firstChild(std::size_t(count) + 1, 0);
    std::vector<std::int8_t> waiting(std::size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        for (const int parent : {graph.sire(i), graph.dam(i)}) {
            if (parent >= 0) {
                // Counted one slot ahead, so the sum at 645 gives each parent's start. For
                // example, counts [0,2,1] become [0,2,3]: parent 0 owns children[0..2), parent 1
                // owns [2,3).
                ++firstChild[std::size_t(parent) + 1];
                ++waiting[std::size_t(i)];
            }
        }
    }
    for (int i = 0; i < count; ++i)
        firstChild[std::size_t(i) + 1] += firstChild[std::size_t(i)];
    std::vector<std::int32_t> children(static_cast<std::size_t>(firstChild[std::size_t(count)]));
    {
        std::vector<std::int32_t> next(firstChild.begin(), firstChild.end() - 1);
        for (int i = 0; i < count; ++i) {
            for (const int parent : {graph.sire(i), graph.dam(i)}) {
                if (parent >= 0)
                    children[std::size_t(next[std::size_t(parent)]++)] = i;
            }
        }
    }

    // Kahn's order: an animal is placed once every parent it has is placed.
    _positions.assign(std::size_t(count), -1);
    _byPosition.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        if (waiting[std::size_t(i)] == 0)
            _byPosition.push_back(i);
    }
    // Indexed rather than iterated, because push_back grows the vector during the loop.
    for (std::size_t next = 0; next < _byPosition.size(); ++next) {
        const int parent = _byPosition[next];
        _positions[std::size_t(parent)] = std::int32_t(next);
        for (auto c = firstChild[std::size_t(parent)]; c < firstChild[std::size_t(parent) + 1]; ++c) {
            const int child = children[std::size_t(c)];
            if (--waiting[std::size_t(child)] == 0)
                _byPosition.push_back(child);
        }
    }

    _sires.resize(_byPosition.size());
    _dams.resize(_byPosition.size());
    for (std::size_t p = 0; p < _byPosition.size(); ++p) {
        const int animal = _byPosition[p];
        const int sire = graph.sire(animal);
        const int dam = graph.dam(animal);
        // A placed animal's parents were all placed before it, so a known parent's position is
        // never -1.
        _sires[p] = sire < 0 ? -1 : _positions[std::size_t(sire)];
        _dams[p] = dam < 0 ? -1 : _positions[std::size_t(dam)];
    }
}

} // namespace kinlark
