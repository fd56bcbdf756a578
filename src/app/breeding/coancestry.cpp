#include "breeding/coancestry.h"

#include "breeding/ancestor_sweep.h"
#include "breeding/register_inbreeding.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <queue>

namespace kinlark {

namespace {

// A first-meeting chance this much smaller than the chance of both lines reaching the ancestor
// is rounding left over from the subtraction: the ancestor contributes nothing.
constexpr double shadowTolerance = 1e-12;

// The common ancestors of two animals as a small graph of their own, youngest first. Every
// ancestor of a common ancestor is one too, so parents stay inside, at higher indexes; the work on
// them then stays within a few arrays that fit the processor's caches.
struct CommonAncestors
{
    std::vector<int> positions;
    std::vector<int> sires; // local indexes, -1 when unknown
    std::vector<int> dams;
    std::vector<double> bothReach; // L_xA · L_yA
    std::vector<double> halfOnePlusF;

    int size() const { return int(positions.size()); }
    int localIndex(int position) const
    {
        // Positions descend.
        const auto at = std::lower_bound(positions.begin(), positions.end(), position, std::greater<>());
        return at != positions.end() && *at == position ? int(at - positions.begin()) : -1;
    }
};

// Gene-path weights from one common ancestor up through its ancestors, in local indexes.
class LocalSweep
{
public:
    explicit LocalSweep(const CommonAncestors &common)
        : _common(common), _weights(std::size_t(common.size()), 0.0), _marks((std::size_t(common.size()) + 63) / 64, 0)
    {}

    // Visits `start` and its ancestors up to local index `last`, youngest first.
    void run(int start, int last)
    {
        for (const int j : _visited)
            _marks[std::size_t(j) / 64] = 0;
        _visited.clear();
        mark(start);
        _weights[std::size_t(start)] = 1.0;
        for (int word = start / 64; word <= last / 64; ++word) {
            std::uint64_t done = 0;
            while (const std::uint64_t rest = _marks[std::size_t(word)] & ~done) {
                const int j = word * 64 + std::countr_zero(rest);
                done |= std::uint64_t(1) << (j % 64);
                _visited.push_back(j);
                const double half = 0.5 * _weights[std::size_t(j)];
                for (const int parent : {_common.sires[std::size_t(j)], _common.dams[std::size_t(j)]}) {
                    if (parent < 0 || parent > last)
                        continue;
                    if (!marked(parent)) {
                        mark(parent);
                        _weights[std::size_t(parent)] = 0.0;
                    }
                    _weights[std::size_t(parent)] += half;
                }
            }
        }
    }

    const std::vector<int> &visited() const { return _visited; }
    double weight(int j) const { return _weights[std::size_t(j)]; }

private:
    bool marked(int j) const { return (_marks[std::size_t(j) / 64] >> (j % 64)) & 1U; }
    void mark(int j) { _marks[std::size_t(j) / 64] |= std::uint64_t(1) << (j % 64); }

    const CommonAncestors &_common;
    std::vector<double> _weights;
    std::vector<std::uint64_t> _marks;
    std::vector<int> _visited;
};

// How many common ancestors contribute more than nothing: those with a pair of lines, one from x
// and one from y, that meet in no animal but the ancestor. By Menger's theorem such a pair exists
// exactly when no single other animal lies on every line from x or y to the ancestor, that is,
// when the ancestor's immediate dominator, seen from a root above x and y, is that root. The
// dominators follow youngest first (a DAG's parents come after all their offspring).
int contributingCount(const AncestryOrder &order, int x, int y, const AncestorSweep &fromX, const AncestorSweep &fromY)
{
    const int root = order.size(); // above every position
    std::vector<std::int32_t> reached;
    reached.reserve(fromX.visited().size() + fromY.visited().size());
    std::merge(fromX.visited().begin(), fromX.visited().end(), fromY.visited().begin(), fromY.visited().end(),
               std::back_inserter(reached), std::greater<>());
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());

    std::vector<std::int32_t> dominator(std::size_t(root), -1);
    const auto meet = [&](int a, int b) {
        while (a != b) {
            while (a < b)
                a = dominator[std::size_t(a)];
            while (b < a)
                b = dominator[std::size_t(b)];
        }
        return a;
    };
    const auto offer = [&](int animal, int from) {
        int &current = dominator[std::size_t(animal)];
        current = current < 0 ? from : meet(current, from);
    };
    int count = 0;
    for (const int p : reached) {
        if (p == x || p == y)
            dominator[std::size_t(p)] = root;
        if (dominator[std::size_t(p)] == root && fromX.reached(p) && fromY.reached(p))
            ++count;
        for (const int parent : {order.sireAt(p), order.damAt(p)}) {
            if (parent >= 0)
                offer(parent, p);
        }
    }
    return count;
}

bool smallerContribution(const AncestorShare &a, const AncestorShare &b)
{
    return a.contribution > b.contribution || (a.contribution == b.contribution && a.position < b.position);
}

// The animal at `position` and every ancestor of it, with their weights.
AncestorSweep sweepFrom(const AncestryOrder &order, int position)
{
    AncestorSweep sweep(order);
    sweep.add(position);
    sweep.run();
    return sweep;
}

// The common ancestors of the two animals the sweeps start from, with their relationship a(x, y).
CommonAncestors commonAncestorsOf(const InbreedingTable &table, const AncestorSweep &fromX, const AncestorSweep &fromY,
                                  double &additive)
{
    const AncestryOrder &order = table.order();
    const std::vector<double> &f = table.inbreeding();
    CommonAncestors common;
    additive = 0.0;
    for (const int p : fromX.visited()) {
        if (!fromY.reached(p))
            continue;
        const double both = fromX.weight(p) * fromY.weight(p);
        additive += both * mendelianVariance(order.sireAt(p), order.damAt(p), f);
        common.positions.push_back(p);
        common.bothReach.push_back(both);
        common.halfOnePlusF.push_back((1.0 + f[std::size_t(p)]) / 2.0);
    }
    const int count = common.size();
    common.sires.resize(std::size_t(count));
    common.dams.resize(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        const int p = common.positions[std::size_t(k)];
        common.sires[std::size_t(k)] = order.sireAt(p) < 0 ? -1 : common.localIndex(order.sireAt(p));
        common.dams[std::size_t(k)] = order.damAt(p) < 0 ? -1 : common.localIndex(order.damAt(p));
    }
    return common;
}

} // namespace

Coancestry coancestry(const InbreedingTable &table, int x, int y, int listed)
{
    Coancestry result;
    const AncestryOrder &order = table.order();
    const AncestorSweep fromX = sweepFrom(order, x);
    const AncestorSweep fromY = sweepFrom(order, y);
    const CommonAncestors common = commonAncestorsOf(table, fromX, fromY, result.additive);
    const int count = common.size();

    // W(A) ≤ L_xA·L_yA: once the list holds its last place at t, only ancestors with a bound of
    // at least t can still enter it, and only their W is needed, so a meeting's weight need not be
    // carried past the oldest of them. By bound, largest first, with the oldest index of each prefix.
    std::vector<std::pair<double, int>> byBound;
    byBound.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k)
        byBound.emplace_back(common.bothReach[std::size_t(k)] * common.halfOnePlusF[std::size_t(k)], k);
    std::sort(byBound.begin(), byBound.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (std::size_t k = 1; k < byBound.size(); ++k)
        byBound[k].second = std::max(byBound[k].second, byBound[k - 1].second);
    const auto oldestNeeded = [&](double threshold) {
        const auto end = std::partition_point(byBound.begin(), byBound.end(),
                                              [threshold](const auto &entry) { return entry.first >= threshold; });
        return end == byBound.begin() ? -1 : std::prev(end)->second;
    };

    // Σ over the descendants C counted so far of W(C)·L_CA².
    std::vector<double> counted(std::size_t(count), 0.0);
    // The ancestors not yet reached, largest bound first. A bound shrinks as meetings in younger
    // ancestors are counted (W(A) ≤ (L_xA·L_yA - counted)·(1 + F_A)/2): entries are brought up to
    // date when they come to the top.
    std::priority_queue<std::pair<double, int>> open;
    for (int k = 0; k < count; ++k)
        open.emplace(common.bothReach[std::size_t(k)] * common.halfOnePlusF[std::size_t(k)], k);
    const auto largestBoundFrom = [&](int first) {
        while (!open.empty()) {
            const auto [bound, k] = open.top();
            if (k < first) {
                open.pop();
                continue;
            }
            const double current =
                (common.bothReach[std::size_t(k)] - counted[std::size_t(k)]) * common.halfOnePlusF[std::size_t(k)];
            if (current >= bound)
                return bound;
            open.pop();
            open.emplace(current, k);
        }
        return 0.0;
    };

    std::priority_queue<AncestorShare, std::vector<AncestorShare>, decltype(&smallerContribution)> best(
        &smallerContribution);
    LocalSweep fromMeeting(common);
    int k = 0;
    for (; k < count; ++k) {
        if (listed <= 0 || (int(best.size()) == listed && best.top().contribution > largestBoundFrom(k)))
            break;
        const double bothReach = common.bothReach[std::size_t(k)];
        const double firstMeeting = bothReach - counted[std::size_t(k)];
        if (firstMeeting <= shadowTolerance * bothReach)
            continue;
        best.push({common.positions[std::size_t(k)], firstMeeting * common.halfOnePlusF[std::size_t(k)]});
        if (int(best.size()) > listed)
            best.pop();
        fromMeeting.run(k, int(best.size()) == listed ? oldestNeeded(best.top().contribution) : count - 1);
        for (const int j : fromMeeting.visited()) {
            const double weight = fromMeeting.weight(j);
            if (j != k)
                counted[std::size_t(j)] += firstMeeting * weight * weight;
        }
    }

    result.largest.resize(best.size());
    for (std::size_t i = best.size(); i-- > 0; best.pop())
        result.largest[i] = best.top();
    result.moreCount = std::max(0, contributingCount(order, x, y, fromX, fromY) - int(result.largest.size()));
    return result;
}

std::vector<double> ancestorShares(const InbreedingTable &table, int x, int y, const std::vector<int> &ancestors)
{
    std::vector<double> shares(ancestors.size(), 0.0);
    double additive = 0.0;
    const CommonAncestors common =
        commonAncestorsOf(table, sweepFrom(table.order(), x), sweepFrom(table.order(), y), additive);
    const int count = common.size();
    std::vector<int> wanted(std::size_t(count), -1); // the place in `ancestors`, -1 when not asked for
    int last = -1;
    for (std::size_t i = 0; i < ancestors.size(); ++i) {
        const int k = ancestors[i] < 0 ? -1 : common.localIndex(ancestors[i]);
        if (k >= 0) {
            wanted[std::size_t(k)] = int(i);
            last = std::max(last, k);
        }
    }
    // A meeting counts towards an asked ancestor's W only through the common ancestors descending
    // from it; the others are passed over. Parents lie at higher indexes, so oldest first.
    std::vector<bool> descends(std::size_t(count), false);
    for (int k = last; k >= 0; --k) {
        const int sire = common.sires[std::size_t(k)];
        const int dam = common.dams[std::size_t(k)];
        descends[std::size_t(k)] = wanted[std::size_t(k)] >= 0
            || (sire >= 0 && sire <= last && descends[std::size_t(sire)])
            || (dam >= 0 && dam <= last && descends[std::size_t(dam)]);
    }
    std::vector<double> counted(std::size_t(count), 0.0);
    LocalSweep fromMeeting(common);
    for (int k = 0; k <= last; ++k) {
        if (!descends[std::size_t(k)])
            continue;
        const double bothReach = common.bothReach[std::size_t(k)];
        const double firstMeeting = bothReach - counted[std::size_t(k)];
        if (firstMeeting <= shadowTolerance * bothReach)
            continue;
        if (wanted[std::size_t(k)] >= 0)
            shares[std::size_t(wanted[std::size_t(k)])] = firstMeeting * common.halfOnePlusF[std::size_t(k)];
        fromMeeting.run(k, last);
        for (const int j : fromMeeting.visited()) {
            const double weight = fromMeeting.weight(j);
            if (j != k)
                counted[std::size_t(j)] += firstMeeting * weight * weight;
        }
    }
    return shares;
}

} // namespace kinlark
