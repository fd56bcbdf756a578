#include "breeding/loop_finder.h"

#include <algorithm>
#include <unordered_map>

namespace kinlark {

std::vector<int> loopAbove(const PedigreeGraph &graph, const AncestryOrder &order, int index)
{
    std::unordered_map<int, int> step;
    std::vector<int> walk;
    int current = index;
    while (current >= 0 && !step.contains(current)) {
        step.emplace(current, int(walk.size()));
        walk.push_back(current);
        const int sire = graph.sire(current);
        current = sire >= 0 && order.position(sire) < 0 ? sire : graph.dam(current);
        if (current >= 0 && order.position(current) >= 0)
            current = -1;
    }
    if (current < 0)
        return {};
    return std::vector<int>(walk.begin() + step.at(current), walk.end());
}

std::vector<int> pathUp(const PedigreeGraph &graph, int from, int to)
{
    std::unordered_map<int, int> cameFrom{{from, -1}};
    std::vector<int> queue{from};
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const int animal = queue[next];
        for (const int parent : {graph.sire(animal), graph.dam(animal)}) {
            if (parent < 0 || cameFrom.contains(parent))
                continue;
            cameFrom.emplace(parent, animal);
            if (parent == to) {
                std::vector<int> path{to};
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
    if (graph.sire(index) == index || graph.dam(index) == index)
        return {index};
    std::vector<int> best;
    for (const int parent : {graph.sire(index), graph.dam(index)}) {
        if (parent < 0 || order.position(parent) >= 0)
            continue;
        std::vector<int> path = pathUp(graph, parent, index);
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
    const int count = graph.size();
    std::vector<bool> onLoop(std::size_t(count), false);
    // Tarjan's strongly connected components with an explicit stack, over the animals without a
    // position and their parent links.
    std::vector<int> number(std::size_t(count), -1);
    std::vector<int> low(std::size_t(count), 0);
    std::vector<bool> stacked(std::size_t(count), false);
    std::vector<int> component;
    struct Frame
    {
        int animal;
        int nextParent; // 0 sire, 1 dam, 2 done
    };
    std::vector<Frame> frames;
    int counter = 0;
    const auto parentOf = [&](int animal, int which) {
        const int parent = which == 0 ? graph.sire(animal) : graph.dam(animal);
        return parent >= 0 && order.position(parent) < 0 ? parent : -1;
    };
    for (int root = 0; root < count; ++root) {
        if (order.position(root) >= 0 || number[std::size_t(root)] >= 0)
            continue;
        frames.push_back({root, 0});
        number[std::size_t(root)] = low[std::size_t(root)] = counter++;
        component.push_back(root);
        stacked[std::size_t(root)] = true;
        while (!frames.empty()) {
            Frame &frame = frames.back();
            const int animal = frame.animal;
            if (frame.nextParent < 2) {
                const int parent = parentOf(animal, frame.nextParent++);
                if (parent < 0)
                    continue;
                if (number[std::size_t(parent)] < 0) {
                    number[std::size_t(parent)] = low[std::size_t(parent)] = counter++;
                    component.push_back(parent);
                    stacked[std::size_t(parent)] = true;
                    frames.push_back({parent, 0});
                } else if (stacked[std::size_t(parent)]) {
                    low[std::size_t(animal)] = std::min(low[std::size_t(animal)], number[std::size_t(parent)]);
                }
                continue;
            }
            frames.pop_back();
            if (!frames.empty()) {
                const int caller = frames.back().animal;
                low[std::size_t(caller)] = std::min(low[std::size_t(caller)], low[std::size_t(animal)]);
            }
            if (low[std::size_t(animal)] != number[std::size_t(animal)])
                continue;
            std::size_t first = component.size();
            while (component[--first] != animal) {}
            const bool loop =
                component.size() - first > 1 || graph.sire(animal) == animal || graph.dam(animal) == animal;
            for (std::size_t c = first; c < component.size(); ++c) {
                onLoop[std::size_t(component[c])] = loop;
                stacked[std::size_t(component[c])] = false;
            }
            component.resize(first);
        }
    }
    return onLoop;
}

} // namespace kinlark
