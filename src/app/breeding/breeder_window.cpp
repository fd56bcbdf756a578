#include "breeding/breeder_window.h"

#include <algorithm>
#include <limits>

namespace kinlark {

namespace {

// New rows whose column copies wait, so that the copies go in batches, row by row, rather than
// one far-apart write per kept breeder for every new row.
constexpr int pendingLimit = 64;

// The additive relationships among the breeders kept, one slot each, in a square table of
// `width` slots. A slot's row is written whole when its breeder enters; its column is copied from
// the row later, in batches, and until then a relationship with it is read from its row.
class RelationshipTable
{
public:
    explicit RelationshipTable(int width)
        : _width(std::size_t(width)), _cells(_width * _width, 0.0), _enteredAt(_width, 0)
    {}

    // a(x, y) of two slots in use.
    double at(int x, int y) const
    {
        // The row of the later of the two holds the value until the later one's column is copied.
        if (_enteredAt[std::size_t(y)] > _enteredAt[std::size_t(x)] && _enteredAt[std::size_t(y)] > _copiedUpTo)
            return cell(y, x);
        return cell(x, y);
    }

    // Fills a free slot with a breeder whose parents hold slots `sire` and `dam` (-1: unknown).
    void enter(int slot, int sire, int dam, double inbreeding)
    {
        _enteredAt[std::size_t(slot)] = ++_entries;
        _used = std::max(_used, std::size_t(slot) + 1);
        double *row = &_cells[std::size_t(slot) * _width];
        const double *sireRow = sire < 0 ? nullptr : &_cells[std::size_t(sire) * _width];
        const double *damRow = dam < 0 ? nullptr : &_cells[std::size_t(dam) * _width];
        if (sireRow && damRow) {
            for (std::size_t k = 0; k < _used; ++k)
                row[k] = 0.5 * (sireRow[k] + damRow[k]);
        } else if (sireRow || damRow) {
            const double *known = sireRow ? sireRow : damRow;
            for (std::size_t k = 0; k < _used; ++k)
                row[k] = 0.5 * known[k];
        } else {
            std::fill(row, row + _used, 0.0);
        }
        // The parents' rows are out of date in the columns not yet copied.
        for (const int other : _pending) {
            const double fromSire = sire < 0 ? 0.0 : at(sire, other);
            const double fromDam = dam < 0 ? 0.0 : at(dam, other);
            row[other] = 0.5 * (fromSire + fromDam);
        }
        row[slot] = 1.0 + inbreeding;
        _pending.push_back(slot);
        if (int(_pending.size()) == pendingLimit)
            copyColumns();
    }

private:
    double cell(int x, int y) const { return _cells[std::size_t(x) * _width + std::size_t(y)]; }

    void copyColumns()
    {
        for (std::size_t k = 0; k < _used; ++k) {
            for (const int slot : _pending) {
                // Of two rows entered since the last copy, the later one holds the value.
                double &inRow = _cells[k * _width + std::size_t(slot)];
                double &inSlotRow = _cells[std::size_t(slot) * _width + k];
                if (_enteredAt[k] > _enteredAt[std::size_t(slot)])
                    inSlotRow = inRow;
                else
                    inRow = inSlotRow;
            }
        }
        _pending.clear();
        _copiedUpTo = _entries;
    }

    std::size_t _width;
    std::vector<double> _cells;
    // When each slot's breeder entered (a count of entries); columns of entries up to
    // _copiedUpTo are copied.
    std::vector<std::uint64_t> _enteredAt;
    std::uint64_t _entries = 0;
    std::uint64_t _copiedUpTo = 0;
    std::size_t _used = 0;
    std::vector<int> _pending;
};

// Which animals are visited: every animal with both parents known, and every parent of a visited
// animal (found offspring first, so a parent is known to be needed before it is looked at).
std::vector<char> visitedAnimals(const AncestryOrder &order, std::vector<char> &breeder)
{
    const int count = order.size();
    std::vector<char> visited(std::size_t(count), 0);
    breeder.assign(std::size_t(count), 0);
    for (int p = count - 1; p >= 0; --p) {
        const int sire = order.sireAt(p);
        const int dam = order.damAt(p);
        if (!breeder[std::size_t(p)] && (sire < 0 || dam < 0))
            continue;
        visited[std::size_t(p)] = 1;
        for (const int parent : {sire, dam}) {
            if (parent >= 0)
                breeder[std::size_t(parent)] = 1;
        }
    }
    return visited;
}

} // namespace

WindowPlan planWindow(const AncestryOrder &order)
{
    const int count = order.size();
    std::vector<char> breeder;
    const std::vector<char> visited = visitedAnimals(order, breeder);

    // When each animal is needed: an offspring that is no breeder at its own position, a breeder
    // at the earliest time one of its visited offspring is needed. Offspring first.
    constexpr std::int32_t never = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> neededAt(std::size_t(count), never);
    for (int p = count - 1; p >= 0; --p) {
        if (!visited[std::size_t(p)])
            continue;
        if (!breeder[std::size_t(p)])
            neededAt[std::size_t(p)] = p;
        for (const int parent : {order.sireAt(p), order.damAt(p)}) {
            if (parent >= 0)
                neededAt[std::size_t(parent)] = std::min(neededAt[std::size_t(parent)], neededAt[std::size_t(p)]);
        }
    }

    // Visits by the time they are needed, then by position: a parent is needed no later than its
    // offspring and lies at a smaller position, so it comes first. A counting sort (times are
    // positions).
    WindowPlan plan;
    std::vector<std::int32_t> start(std::size_t(count) + 1, 0);
    for (int p = 0; p < count; ++p) {
        if (visited[std::size_t(p)])
            ++start[std::size_t(neededAt[std::size_t(p)]) + 1];
    }
    for (int t = 0; t < count; ++t)
        start[std::size_t(t) + 1] += start[std::size_t(t)];
    plan.visits.resize(std::size_t(start[std::size_t(count)]));
    for (int p = 0; p < count; ++p) {
        if (visited[std::size_t(p)])
            plan.visits[std::size_t(start[std::size_t(neededAt[std::size_t(p)])]++)] = p;
    }

    plan.lastUse.assign(std::size_t(count), -1);
    for (std::size_t v = 0; v < plan.visits.size(); ++v) {
        const int p = plan.visits[v];
        for (const int parent : {order.sireAt(p), order.damAt(p)}) {
            if (parent >= 0)
                plan.lastUse[std::size_t(parent)] = std::int32_t(v);
        }
    }

    // The most breeders kept at once: each is kept from its visit through its last use.
    std::vector<std::int32_t> leaving(plan.visits.size() + 1, 0);
    int kept = 0;
    for (std::size_t v = 0; v < plan.visits.size(); ++v) {
        const int p = plan.visits[v];
        if (breeder[std::size_t(p)]) {
            ++kept;
            ++leaving[std::size_t(plan.lastUse[std::size_t(p)])];
        }
        plan.widest = std::max(plan.widest, kept);
        kept -= leaving[v];
    }
    return plan;
}

std::vector<double> inbreedingByWindow(const AncestryOrder &order, const WindowPlan &plan)
{
    std::vector<double> f(std::size_t(order.size()), 0.0);
    RelationshipTable table(plan.widest);
    std::vector<std::int32_t> slotOf(std::size_t(order.size()), -1);
    std::vector<int> freeSlots;
    int nextSlot = 0;
    for (std::size_t v = 0; v < plan.visits.size(); ++v) {
        const int p = plan.visits[v];
        const int sire = order.sireAt(p);
        const int dam = order.damAt(p);
        const int sireSlot = sire < 0 ? -1 : slotOf[std::size_t(sire)];
        const int damSlot = dam < 0 ? -1 : slotOf[std::size_t(dam)];
        if (sireSlot >= 0 && damSlot >= 0)
            f[std::size_t(p)] = 0.5 * table.at(sireSlot, damSlot);
        if (plan.lastUse[std::size_t(p)] >= 0) {
            int slot = nextSlot;
            if (freeSlots.empty()) {
                ++nextSlot;
            } else {
                slot = freeSlots.back();
                freeSlots.pop_back();
            }
            table.enter(slot, sireSlot, damSlot, f[std::size_t(p)]);
            slotOf[std::size_t(p)] = slot;
        }
        for (const int parent : {sire, dam}) {
            if (parent >= 0 && plan.lastUse[std::size_t(parent)] == std::int32_t(v)
                && slotOf[std::size_t(parent)] >= 0) {
                freeSlots.push_back(slotOf[std::size_t(parent)]);
                slotOf[std::size_t(parent)] = -1;
            }
        }
    }
    return f;
}

} // namespace kinlark
