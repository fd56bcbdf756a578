#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kinlark {

// Whether each of `count` animals, addressed by index, is on a loop of parent links: its parents
// lead back to it, or it is its own parent. `parentOf(animal, which)` gives the sire (which 0) or
// the dam (1), or -1 for none. Tarjan's strongly connected components with a stack of its own,
// so a chain of any length is fine.
template <typename ParentOf>
std::vector<bool> animalsOnParentLoops(int count, ParentOf parentOf)
{
    std::vector<bool> onLoop(std::size_t(count), false);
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
    const auto enter = [&](int animal) {
        number[std::size_t(animal)] = low[std::size_t(animal)] = counter++;
        component.push_back(animal);
        stacked[std::size_t(animal)] = true;
        frames.push_back({animal, 0});
    };
    for (int root = 0; root < count; ++root) {
        if (number[std::size_t(root)] >= 0)
            continue;
        enter(root);
        while (!frames.empty()) {
            Frame &frame = frames.back();
            const int animal = frame.animal;
            if (frame.nextParent < 2) {
                const int parent = parentOf(animal, frame.nextParent++);
                if (parent < 0)
                    continue;
                if (number[std::size_t(parent)] < 0)
                    enter(parent);
                else if (stacked[std::size_t(parent)])
                    low[std::size_t(animal)] = std::min(low[std::size_t(animal)], number[std::size_t(parent)]);
                continue;
            }
            frames.pop_back();
            if (!frames.empty()) {
                const int child = frames.back().animal;
                low[std::size_t(child)] = std::min(low[std::size_t(child)], low[std::size_t(animal)]);
            }
            if (low[std::size_t(animal)] != number[std::size_t(animal)])
                continue;
            std::size_t first = component.size();
            while (component[--first] != animal) {}
            const bool loop =
                component.size() - first > 1 || parentOf(animal, 0) == animal || parentOf(animal, 1) == animal;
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
