#include "breeding/register_inbreeding.h"

#include "breeding/breeder_window.h"

#include <algorithm>
#include <cstdint>

namespace kinlark {

namespace {

// Sires handled in one pass: the passes cost about the same for one sire or eight.
constexpr int maxLanes = 8;

struct Mating
{
    std::int32_t sire; // breeder indices
    std::int32_t dam;
    std::int32_t offspring; // position
};

// The animals that are a parent of someone, in position order, with their parents as breeder
// indices and their generation depth.
struct Breeders
{
    std::vector<std::int32_t> positions;
    std::vector<std::int32_t> sires;
    std::vector<std::int32_t> dams;
    std::vector<std::int32_t> levels;
    std::vector<std::int32_t> indexOfPosition; // -1 for an animal that is nobody's parent
};

Breeders findBreeders(const AncestryOrder &order)
{
    Breeders breeders;
    const int count = order.size();
    breeders.indexOfPosition.assign(std::size_t(count), -1);
    for (int p = 0; p < count; ++p) {
        for (const int parent : {order.sireAt(p), order.damAt(p)}) {
            if (parent >= 0)
                breeders.indexOfPosition[std::size_t(parent)] = 0;
        }
    }
    for (int p = 0; p < count; ++p) {
        if (breeders.indexOfPosition[std::size_t(p)] == 0) {
            breeders.indexOfPosition[std::size_t(p)] = std::int32_t(breeders.positions.size());
            breeders.positions.push_back(p);
        }
    }
    const std::size_t size = breeders.positions.size();
    breeders.sires.resize(size);
    breeders.dams.resize(size);
    breeders.levels.resize(size);
    for (std::size_t b = 0; b < size; ++b) {
        const int p = breeders.positions[b];
        const int sire = order.sireAt(p);
        const int dam = order.damAt(p);
        breeders.sires[b] = sire < 0 ? -1 : breeders.indexOfPosition[std::size_t(sire)];
        breeders.dams[b] = dam < 0 ? -1 : breeders.indexOfPosition[std::size_t(dam)];
        int level = 0;
        for (const int parent : {breeders.sires[b], breeders.dams[b]}) {
            if (parent >= 0)
                level = std::max(level, breeders.levels[std::size_t(parent)] + 1);
        }
        breeders.levels[b] = level;
    }
    return breeders;
}

// One pass for up to maxLanes sires: column k of the relationship matrix for sire k, read at
// the sires' mates.
class SireBlock
{
public:
    SireBlock(const Breeders &breeders, std::vector<double> &f)
        : _breeders(breeders),
          _f(f),
          _rows(breeders.positions.size() * maxLanes, 0.0),
          _live(breeders.positions.size(), 0)
    {}

    // `matings` holds every mating of the block's sires, grouped by sire.
    void run(const Mating *matings, std::size_t count)
    {
        int lanes = 0;
        int highest = 0;
        int top = 0;
        std::int32_t sireOfLane[maxLanes];
        for (std::size_t m = 0; m < count; ++m) {
            if (lanes == 0 || sireOfLane[lanes - 1] != matings[m].sire)
                sireOfLane[lanes++] = matings[m].sire;
            highest = std::max(highest, int(matings[m].sire));
            top = std::max(top, int(matings[m].dam));
        }
        top = std::max(top, highest);
        const int width = lanes;
        for (int k = 0; k < lanes; ++k) {
            _rows[std::size_t(sireOfLane[k]) * width + std::size_t(k)] = 1.0;
            _live[std::size_t(sireOfLane[k])] = 1;
        }

        // Upward: T'·e, then times D, over the sires' ancestors, youngest first.
        int lowest = highest;
        for (int b = highest; b >= 0; --b) {
            if (!_live[std::size_t(b)])
                continue;
            _live[std::size_t(b)] = 0;
            lowest = b;
            double *row = &_rows[std::size_t(b) * width];
            const int sire = _breeders.sires[std::size_t(b)];
            const int dam = _breeders.dams[std::size_t(b)];
            for (const int parent : {sire, dam}) {
                if (parent < 0)
                    continue;
                double *up = &_rows[std::size_t(parent) * width];
                for (int k = 0; k < width; ++k)
                    up[k] += 0.5 * row[k];
                _live[std::size_t(parent)] = 1;
            }
            const double d = mendelianVariance(sire < 0 ? -1 : _breeders.positions[std::size_t(sire)],
                                               dam < 0 ? -1 : _breeders.positions[std::size_t(dam)], _f);
            for (int k = 0; k < width; ++k)
                row[k] *= d;
        }

        // Downward: T·(D·T'·e), up to the youngest mate.
        for (int b = lowest; b <= top; ++b) {
            double *row = &_rows[std::size_t(b) * width];
            for (const int parent : {_breeders.sires[std::size_t(b)], _breeders.dams[std::size_t(b)]}) {
                if (parent < 0 || parent < lowest)
                    continue;
                const double *up = &_rows[std::size_t(parent) * width];
                for (int k = 0; k < width; ++k)
                    row[k] += 0.5 * up[k];
            }
        }

        int k = -1;
        for (std::size_t m = 0; m < count; ++m) {
            if (k < 0 || sireOfLane[k] != matings[m].sire)
                ++k;
            _f[std::size_t(matings[m].offspring)] = 0.5 * _rows[std::size_t(matings[m].dam) * width + std::size_t(k)];
        }
        std::fill(_rows.begin() + std::ptrdiff_t(lowest) * width, _rows.begin() + std::ptrdiff_t(top + 1) * width, 0.0);
    }

private:
    const Breeders &_breeders;
    std::vector<double> &_f;
    std::vector<double> _rows;
    std::vector<char> _live;
};

} // namespace

std::vector<double> inbreedingBySirePasses(const AncestryOrder &order)
{
    std::vector<double> f(std::size_t(order.size()), 0.0);
    const Breeders breeders = findBreeders(order);

    std::vector<Mating> matings;
    for (int p = 0; p < order.size(); ++p) {
        const int sire = order.sireAt(p);
        const int dam = order.damAt(p);
        if (sire >= 0 && dam >= 0)
            matings.push_back({breeders.indexOfPosition[std::size_t(sire)], breeders.indexOfPosition[std::size_t(dam)],
                               std::int32_t(p)});
    }
    // A sire's relationships need the F of all his ancestors, found with their own sires, which
    // lie at a smaller depth: sires go by depth, and one pass takes sires of one depth only.
    std::sort(matings.begin(), matings.end(), [&](const Mating &a, const Mating &b) {
        const int levelA = breeders.levels[std::size_t(a.sire)];
        const int levelB = breeders.levels[std::size_t(b.sire)];
        if (levelA != levelB)
            return levelA < levelB;
        if (a.sire != b.sire)
            return a.sire < b.sire;
        return a.dam < b.dam;
    });

    SireBlock block(breeders, f);
    std::size_t start = 0;
    while (start < matings.size()) {
        const int level = breeders.levels[std::size_t(matings[start].sire)];
        std::size_t end = start;
        int sires = 0;
        while (end < matings.size() && breeders.levels[std::size_t(matings[end].sire)] == level) {
            if (end == start || matings[end].sire != matings[end - 1].sire) {
                if (sires == maxLanes)
                    break;
                ++sires;
            }
            ++end;
        }
        block.run(&matings[start], end - start);
        start = end;
    }
    return f;
}

std::vector<double> inbreedingByPosition(const AncestryOrder &order)
{
    const WindowPlan plan = planWindow(order);
    if (plan.tableBytes() <= windowBudgetBytes)
        return inbreedingByWindow(order, plan);
    return inbreedingBySirePasses(order);
}

} // namespace kinlark
