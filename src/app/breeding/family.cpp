/*
 * Gathers an animal's litters, offspring count and full and half siblings from an InbreedingTable,
 * reading only the table's offspring index and graph. Offspring are keyed by date of birth and
 * other parent, stable-sorted so each litter's members sit side by side, then cut into runs, one
 * litter per run. Siblings come from scanning the offspring of the animal's sire or dam. Every
 * list of relatives is sorted by name and then id.
 */
#include "breeding/family.h"

#include "breeding/breeding_words.h"

#include <algorithm>
#include <tuple>

namespace kinlark {

namespace {

Relative relative(const PedigreeGraph &graph, int index)
{
    const LineageRecord &record = graph.record(index);
    return {record.id, animalName(record)};
}

bool byName(const Relative &a, const Relative &b)
{
    // Name decides first and id breaks ties, so two animals of the same name still come in a fixed
    // order.
    return std::tie(a.name, a.id) < std::tie(b.name, b.id);
}

std::vector<Relative> sortedRelatives(const PedigreeGraph &graph, const std::vector<int> &indexes)
{
    std::vector<Relative> relatives;
    relatives.reserve(indexes.size());
    for (const int index : indexes)
        relatives.push_back(relative(graph, index));
    std::sort(relatives.begin(), relatives.end(), byName);
    return relatives;
}

// One offspring with what its litter is told by: the date (the newest first, none last) and the
// other parent.
struct LitterKey
{
    std::optional<QDate> date;
    int otherParent = -1;
    int child = -1;

    bool sameLitter(const LitterKey &other) const { return date == other.date && otherParent == other.otherParent; }
    bool before(const LitterKey &other) const
    {
        // A known date comes before an unknown one, and a newer before an older: keys dated 2021,
        // 2019 and none sort in that order.
        if (date != other.date)
            return date && (!other.date || *date > *other.date);
        // On the same date, litters are ordered by the other parent's index, so an unknown other
        // parent (-1) comes first.
        return otherParent < other.otherParent;
    }
};

std::vector<Litter> littersOf(const InbreedingTable &table, int index)
{
    const PedigreeGraph &graph = table.graph();
    std::vector<LitterKey> keys;
    const auto offspring = table.offspring().offspringOf(index);
    keys.reserve(offspring.size());
    for (const int child : offspring) {
        // The parent the child names other than this animal; when the animal is both sire and dam,
        // this is the animal itself.
        const int other = graph.sire(child) == index ? graph.dam(child) : graph.sire(child);
        keys.push_back({graph.record(child).dateOfBirth, other, child});
    }
    // The grouping loop below needs equal keys to sit next to each other, which the sort
    // guarantees.
    std::stable_sort(keys.begin(), keys.end(), [](const LitterKey &a, const LitterKey &b) { return a.before(b); });

    std::vector<Litter> litters;
    std::vector<int> members;
    for (std::size_t first = 0; first < keys.size();) {
        std::size_t end = first;
        members.clear();
        // A litter is the run of keys equal to the first in date and other parent: keys (2021, A),
        // (2021, A), (2021, B) give a litter of two and then a litter of one.
        while (end < keys.size() && keys[end].sameLitter(keys[first]))
            members.push_back(keys[end++].child);
        Litter litter;
        litter.dateOfBirth = keys[first].date;
        // An other parent of -1 leaves otherParent absent rather than naming an animal.
        if (keys[first].otherParent >= 0)
            litter.otherParent = relative(graph, keys[first].otherParent);
        litter.offspring = sortedRelatives(graph, members);
        litters.push_back(std::move(litter));
        first = end;
    }
    return litters;
}

// The offspring of `parent` (other than the animal) whose `role` parent it is; `full` takes those
// that also share the animal's other known parent, else those that do not.
std::vector<int> siblingsThrough(const InbreedingTable &table, int index, bool bySire, bool full)
{
    const PedigreeGraph &graph = table.graph();
    const int parent = bySire ? graph.sire(index) : graph.dam(index);
    const int otherParent = bySire ? graph.dam(index) : graph.sire(index);
    std::vector<int> siblings;
    if (parent < 0)
        return siblings;
    for (const int child : table.offspring().offspringOf(parent)) {
        // Only offspring that hold the parent in the same role count, and the animal is never its
        // own sibling.
        if (child == index || (bySire ? graph.sire(child) : graph.dam(child)) != parent)
            continue;
        // An unknown other parent is never shared, so then every sibling through this parent is a
        // half sibling and none is full.
        const bool sharesOther = otherParent >= 0 && (bySire ? graph.dam(child) : graph.sire(child)) == otherParent;
        if (sharesOther == full)
            siblings.push_back(child);
    }
    return siblings;
}

} // namespace

Family animalFamily(const InbreedingTable &table, Id id)
{
    Family family;
    const int index = table.graph().indexOf(id);
    // An id that is not in the graph gives the empty family.
    if (index < 0)
        return family;
    family.litters = littersOf(table, index);
    // The offspring index lists each child once, so this count matches the total number of members
    // across the litters.
    family.offspringCount = int(table.offspring().offspringOf(index).size());
    const PedigreeGraph &graph = table.graph();
    family.fullSiblings = sortedRelatives(graph, siblingsThrough(table, index, true, true));
    family.halfSiblingsBySire = sortedRelatives(graph, siblingsThrough(table, index, true, false));
    family.halfSiblingsByDam = sortedRelatives(graph, siblingsThrough(table, index, false, false));
    return family;
}

} // namespace kinlark
