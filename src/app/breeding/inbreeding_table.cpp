/*
 * Builds the ancestry order, the inbreeding by position and the offspring index from one shared
 * graph, and maps a graph index to its inbreeding through its position.
 */
#include "breeding/inbreeding_table.h"

#include "breeding/register_inbreeding.h"

namespace kinlark {

InbreedingTable::InbreedingTable(std::shared_ptr<const PedigreeGraph> graph)
    : _graph(std::move(graph)), _order(*_graph), _inbreeding(inbreedingByPosition(_order)), _offspring(*_graph)
{}

std::optional<double> InbreedingTable::inbreedingOf(int index) const
{
    const int position = _order.position(index);
    // A negative position marks ancestry that loops, which has no F.
    if (position < 0)
        return std::nullopt;
    return _inbreeding[std::size_t(position)];
}

std::size_t InbreedingTable::memoryBytes() const
{
    return sizeof(*this) + std::size_t(_graph->size()) * sizeof(std::int32_t)
        + std::size_t(_order.size()) * (3 * sizeof(std::int32_t) + sizeof(double)) + _offspring.memoryBytes();
}

} // namespace kinlark
