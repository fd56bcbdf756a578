/*
 * Finds every animal that can reach itself by following parent links, given two optional parent
 * indices per animal. An iterative Tarjan walk keeps its own frame stack `walk` (an animal and the
 * next parent slot to try) beside the component stack `stack`. `order` holds discovery numbers and
 * `low` the lowest one reachable; a component whose root has equal values is popped whole. A
 * parent index outside the table counts as no parent. Self-parents and members of components
 * larger than one are returned.
 */
#include "exchange/loop_finder.h"

#include <algorithm>
#include <limits>

namespace kinlark {

// Tarjan's strongly connected components, iterative: an animal is in a loop when its component
// has more than one animal, or when it is its own parent.
std::vector<std::size_t> animalsInLoops(const std::vector<std::array<std::optional<std::size_t>, 2>> &parents)
{
    // Marks animals not yet discovered; `counter` never passes `count`, so no real discovery
    // number equals it.
    constexpr std::size_t unseen = std::numeric_limits<std::size_t>::max();
    const std::size_t count = parents.size();
    std::vector<std::size_t> order(count, unseen);
    std::vector<std::size_t> low(count, 0);
    std::vector<bool> onStack(count, false);
    std::vector<bool> inLoop(count, false);
    std::vector<std::size_t> stack;
    std::vector<std::pair<std::size_t, int>> walk;
    std::size_t counter = 0;

    // Drops out-of-range links: with three animals a parent of 7 reads as none, so no vector is
    // indexed past its end.
    const auto parentOf = [&parents, count](std::size_t animal, int which) -> std::optional<std::size_t> {
        const std::optional<std::size_t> parent = parents[animal][std::size_t(which)];
        return parent && *parent < count ? parent : std::nullopt;
    };

    for (std::size_t start = 0; start < count; ++start) {
        if (order[start] != unseen)
            continue;
        walk.push_back({start, 0});
        order[start] = low[start] = counter++;
        stack.push_back(start);
        onStack[start] = true;
        while (!walk.empty()) {
            const std::size_t animal = walk.back().first;
            const int next = walk.back().second;
            // Slots 0 and 1 are the two parents; the slot is advanced before descending, so a
            // returning child resumes at the next one.
            if (next < 2) {
                ++walk.back().second;
                const std::optional<std::size_t> parent = parentOf(animal, next);
                if (!parent)
                    continue;
                // A self-parent forms a component of one, which the size test below would not
                // catch.
                if (*parent == animal)
                    inLoop[animal] = true;
                if (order[*parent] == unseen) {
                    order[*parent] = low[*parent] = counter++;
                    stack.push_back(*parent);
                    onStack[*parent] = true;
                    walk.push_back({*parent, 0});
                } else if (onStack[*parent]) {
                    // A parent still on the stack is in the current component; its discovery
                    // number, not its low, is taken.
                    low[animal] = std::min(low[animal], order[*parent]);
                }
                continue;
            }
            // Both slots are done: the frame ends and its low is passed up to the animal that
            // reached it.
            walk.pop_back();
            if (!walk.empty())
                low[walk.back().first] = std::min(low[walk.back().first], low[animal]);
            // For 0→1→0, animal 1 gets low 0 and is no root; animal 0 is, and pops both as two
            // members.
            if (low[animal] != order[animal])
                continue;
            // The animal roots a component: everything above it on the stack belongs to it.
            auto first = stack.end();
            do
                --first;
            while (*first != animal);
            const std::size_t members = std::size_t(stack.end() - first);
            for (auto member = first; member != stack.end(); ++member) {
                onStack[*member] = false;
                if (members > 1)
                    inLoop[*member] = true;
            }
            stack.erase(first, stack.end());
        }
    }
    // Scanning by index yields the animals in ascending order.
    std::vector<std::size_t> result;
    for (std::size_t index = 0; index < count; ++index) {
        if (inLoop[index])
            result.push_back(index);
    }
    return result;
}

} // namespace kinlark
