#pragma once

#include "exchange/import_plan.h"

#include <vector>

namespace kinlark {

// A sire may not be female nor a dam male; an unknown sex may be either.
bool canBeParent(const QString &sex, ParentRole role);

// A stored animal as a parent to pick: "Twin (in the register, born 2017-03-04)".
ParentCandidate registerParentCandidate(const Animal &animal);

// The register's animals that can be the parent of `role` and whose names hold `text` (without
// regard to case), by name; at most `limit`. None for a text of blanks.
std::vector<ParentCandidate> findRegisterParents(const RegisterContents &contents, const QString &text, ParentRole role,
                                                 std::size_t limit);

} // namespace kinlark
