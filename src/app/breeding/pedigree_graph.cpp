/*
 * Keeps the register's lineage records sorted by id, one per id, with two parallel arrays that
 * hold each record's sire and dam as dense indices. Every change (construction, either upsert,
 * remove) ends in resolveParents, because inserting or erasing a record shifts the indices of all
 * records after it. Parent ids are turned into indices by binary search over the sorted records.
 * memoryBytes estimates the footprint from the vectors' capacities plus each name's and photo
 * path's string block.
 */
#include "breeding/pedigree_graph.h"

#include <algorithm>

namespace kinlark {

namespace {

bool byId(const LineageRecord &a, const LineageRecord &b)
{
    return a.id < b.id;
}

// Keeps the last record of each id.
void sortUnique(std::vector<LineageRecord> &records)
{
    // A stable sort keeps records with equal ids in input order, so the one met last wins below; a
    // batch appended by upsert therefore replaces the older records with the same ids.
    if (!std::is_sorted(records.begin(), records.end(), byId))
        std::stable_sort(records.begin(), records.end(), byId);
    auto kept = records.begin();
    for (auto it = records.begin(); it != records.end(); ++it) {
        // kept is one past the last record written; when that record has the same id, it is
        // overwritten instead of advancing. For ids 3, 3, 5 the second 3 replaces the first, and
        // two records remain.
        if (kept != records.begin() && std::prev(kept)->id == it->id)
            *std::prev(kept) = std::move(*it);
        else
            *kept++ = std::move(*it);
    }
    records.erase(kept, records.end());
}

} // namespace

PedigreeGraph::PedigreeGraph(std::vector<LineageRecord> records) : _records(std::move(records))
{
    sortUnique(_records);
    // Kept for the whole process: a vector grown row by row holds up to twice the room it needs.
    _records.shrink_to_fit();
    resolveParents();
}

int PedigreeGraph::indexOf(Id id) const
{
    const auto found = std::lower_bound(_records.begin(), _records.end(), id,
                                        [](const LineageRecord &record, Id wanted) { return record.id < wanted; });
    return found != _records.end() && found->id == id ? int(found - _records.begin()) : -1;
}

void PedigreeGraph::upsert(LineageRecord record)
{
    const auto at = std::lower_bound(_records.begin(), _records.end(), record, byId);
    // An equal id is replaced in place; otherwise insertion at the lower bound keeps the id order
    // without sorting again.
    if (at != _records.end() && at->id == record.id)
        *at = std::move(record);
    else
        _records.insert(at, std::move(record));
    resolveParents();
}

void PedigreeGraph::upsert(std::vector<LineageRecord> records)
{
    _records.reserve(_records.size() + records.size());
    for (LineageRecord &record : records)
        _records.push_back(std::move(record));
    sortUnique(_records);
    resolveParents();
}

void PedigreeGraph::remove(Id id)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    _records.erase(_records.begin() + index);
    resolveParents();
}

void PedigreeGraph::resolveParents()
{
    _sires.resize(_records.size());
    _dams.resize(_records.size());
    for (std::size_t i = 0; i < _records.size(); ++i) {
        const LineageRecord &record = _records[i];
        // Id 0 means no parent recorded; a nonzero id that names no record also gives -1 through
        // indexOf.
        _sires[i] = record.sireId == 0 ? -1 : indexOf(record.sireId);
        _dams[i] = record.damId == 0 ? -1 : indexOf(record.damId);
    }
}

std::size_t PedigreeGraph::memoryBytes() const
{
    std::size_t bytes = sizeof(*this) + _records.capacity() * sizeof(LineageRecord)
        + (_sires.capacity() + _dams.capacity()) * sizeof(std::int32_t);
    for (const LineageRecord &record : _records) {
        // A string's block: its header and its UTF-16 units with the terminator.
        if (!record.name.isNull())
            bytes += 16 + std::size_t(record.name.capacity() + 1) * sizeof(char16_t);
        if (!record.photoPath.isNull())
            bytes += 16 + std::size_t(record.photoPath.capacity() + 1) * sizeof(char16_t);
    }
    return bytes;
}

} // namespace kinlark
