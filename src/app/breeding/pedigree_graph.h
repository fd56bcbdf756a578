#pragma once

#include "database/models/lineage_record.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kinlark {

// The register's descent in memory: every animal with its recorded parents, sex, date of birth and
// name (and photo path), kept in id order. Animals are addressed by a dense index (valid until the next change);
// a parent index is -1 when the parent is unknown: no id recorded, or an id that names no animal.
class PedigreeGraph
{
public:
    PedigreeGraph() = default;
    explicit PedigreeGraph(std::vector<LineageRecord> records);

    int size() const { return int(_records.size()); }
    // The index of the animal with `id`, or -1.
    int indexOf(Id id) const;

    const LineageRecord &record(int index) const { return _records[std::size_t(index)]; }
    int sire(int index) const { return _sires[std::size_t(index)]; }
    int dam(int index) const { return _dams[std::size_t(index)]; }

    // Adds the animal, or replaces the one with the same id.
    void upsert(LineageRecord record);
    // Adds or replaces many at once (one re-indexing for all).
    void upsert(std::vector<LineageRecord> records);
    void remove(Id id);

    // The bytes the graph holds: its arrays and the names' text.
    std::size_t memoryBytes() const;

private:
    void resolveParents();

    std::vector<LineageRecord> _records;
    std::vector<std::int32_t> _sires;
    std::vector<std::int32_t> _dams;
};

} // namespace kinlark
