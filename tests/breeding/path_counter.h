#pragma once

#include "breeding/pedigree_graph.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace kinlark::testing {

// Wright's formula written out, for checking the fast methods on small pedigrees without loops:
// F of an offspring of s and d = Σ over common ancestors A, Σ over pairs of paths s..A and d..A
// that share no animal but A, of (½)^(n1+n2+1)·(1 + F_A). Every path is listed; exponential.
class PathCounter
{
public:
    explicit PathCounter(const PedigreeGraph &graph) : _graph(graph) {}

    // Each common ancestor's term (graph index -> term) for an offspring of s and d.
    std::map<int, double> terms(int s, int d)
    {
        std::map<int, double> result;
        if (s < 0 || d < 0)
            return result;
        const std::vector<Path> fromSire = paths(s);
        const std::vector<Path> fromDam = paths(d);
        for (const Path &p1 : fromSire) {
            for (const Path &p2 : fromDam) {
                if (p1.top != p2.top || !meetOnlyAtTop(p1, p2))
                    continue;
                const int n = int(p1.animals.size() - 1 + p2.animals.size() - 1);
                result[p1.top] += std::ldexp(1.0, -(n + 1)) * (1.0 + inbreeding(p1.top));
            }
        }
        return result;
    }

    double offspringInbreeding(int s, int d)
    {
        double sum = 0.0;
        for (const auto &[ancestor, term] : terms(s, d))
            sum += term;
        return sum;
    }

    double inbreeding(int animal)
    {
        if (const auto known = _inbreeding.find(animal); known != _inbreeding.end())
            return known->second;
        const double f = offspringInbreeding(_graph.sire(animal), _graph.dam(animal));
        _inbreeding[animal] = f;
        return f;
    }

private:
    struct Path
    {
        std::set<int> animals; // from the start up to the top, both included
        int top;
    };

    // Every path upward from `start`, the start alone included.
    std::vector<Path> paths(int start) const
    {
        std::vector<Path> found;
        std::vector<Path> open{{{start}, start}};
        while (!open.empty()) {
            Path path = open.back();
            open.pop_back();
            for (const int parent : {_graph.sire(path.top), _graph.dam(path.top)}) {
                if (parent < 0)
                    continue;
                Path longer = path;
                longer.animals.insert(parent);
                longer.top = parent;
                open.push_back(longer);
            }
            found.push_back(std::move(path));
        }
        return found;
    }

    static bool meetOnlyAtTop(const Path &a, const Path &b)
    {
        for (const int animal : a.animals) {
            if (animal != a.top && b.animals.contains(animal))
                return false;
        }
        return true;
    }

    const PedigreeGraph &_graph;
    std::map<int, double> _inbreeding;
};

} // namespace kinlark::testing
