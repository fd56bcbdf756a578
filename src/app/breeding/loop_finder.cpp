/*
 * Finds loops of descent among animals without a position in the ancestry order, treating any
 * parent with a position as a dead end. loopAbove follows one chain of parents, loopThrough asks
 * the breadth-first pathUp for a shortest way back to the animal, and animalsOnLoops marks every
 * animal on any loop by handing the unplaced parent links to animalsOnParentLoops.
 */
#include "breeding/loop_finder.h"

#include "breeding/parent_loops.h"

#include <algorithm>
#include <unordered_map>

namespace kinlark {

std::vector<int> loopAbove(const PedigreeGraph &graph, const AncestryOrder &order, int index)
{
    std::unordered_map<int, int> step;
    std::vector<int> walk;
    int current = index;
    // The walk ends at a missing parent or at an animal seen before; step keeps each animal's
    // place in walk.
    while (current >= 0 && !step.contains(current)) {
        step.emplace(current, int(walk.size()));
        walk.push_back(current);
        const int sire = graph.sire(current);
        // The sire is taken when it is unplaced, otherwise the dam.
        current = sire >= 0 && order.position(sire) < 0 ? sire : graph.dam(current);
        // A placed parent cannot lead back into a loop, so the walk ends there with nothing found.
        if (current >= 0 && order.position(current) >= 0)
            current = -1;
    }
    if (current < 0)
        return {};
    // The loop runs from the first visit of the repeated animal to the end: a walk A, B, C, D
    // whose next parent is B gives B, C, D.
    return std::vector<int>(walk.begin() + step.at(current), walk.end());
}

std::vector<int> pathUp(const PedigreeGraph &graph, int from, int to)
{
    std::unordered_map<int, int> cameFrom{{from, -1}};
    std::vector<int> queue{from};
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const int animal = queue[next];
        for (const int parent : {graph.sire(animal), graph.dam(animal)}) {
            // cameFrom doubles as the visited set, so each animal is queued at most once.
            if (parent < 0 || cameFrom.contains(parent))
                continue;
            cameFrom.emplace(parent, animal);
            if (parent == to) {
                std::vector<int> path{to};
                // The chain is followed back to `from`, whose entry is -1, and then reversed so
                // that `from` comes first.
                for (int at = animal; at >= 0; at = cameFrom.at(at))
                    path.push_back(at);
                std::reverse(path.begin(), path.end());
                return path;
            }
            queue.push_back(parent);
        }
    }
    return {};
}

std::vector<int> loopThrough(const PedigreeGraph &graph, const AncestryOrder &order, int index)
{
    if (order.position(index) >= 0)
        return {};
    // A self-parent is a loop of one.
    if (graph.sire(index) == index || graph.dam(index) == index)
        return {index};
    std::vector<int> best;
    for (const int parent : {graph.sire(index), graph.dam(index)}) {
        if (parent < 0 || order.position(parent) >= 0)
            continue;
        std::vector<int> path = pathUp(graph, parent, index);
        // The shorter of the sire's and the dam's loops wins, and on a tie the sire's stays. For
        // index X with sire Y whose sire is X, pathUp gives Y, X, which becomes X, Y.
        if (!path.empty() && (best.empty() || path.size() < best.size())) {
            path.pop_back(); // the animal itself, at the top
            path.insert(path.begin(), index);
            best = std::move(path);
        }
    }
    return best;
}

std::vector<bool> animalsOnLoops(const PedigreeGraph &graph, const AncestryOrder &order)
{
    // Only the animals without a position can be on a loop: the others are left out with their links.
    return animalsOnParentLoops(graph.size(), [&graph, &order](int animal, int which) {
        if (order.position(animal) >= 0)
            return -1;
        const int parent = which == 0 ? graph.sire(animal) : graph.dam(animal);
        // Links to placed parents are dropped, so they cannot join a component.
        return parent >= 0 && order.position(parent) < 0 ? parent : -1;
    });
}

} // namespace kinlark
