#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace kinlark {

// The animals of a graph whose parent links (at most two per animal, by index) lead back to
// themselves, in ascending order. Walks the graph with a stack of its own, so a chain of any
// length is fine.
std::vector<std::size_t> animalsInLoops(const std::vector<std::array<std::optional<std::size_t>, 2>> &parents);

} // namespace kinlark
