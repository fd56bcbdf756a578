#pragma once

#include "database/models/lineage_record.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kinlark {

// The forms a name is compared in: folded case, no punctuation, single blanks between words and
// none at either end. A name with a possessive "'s" has a second form without it, so
// "Kinlark's Rex" meets both "Kinlarks Rex" (the apostrophe ignored) and "Kinlark Rex" (the
// possessive ignored); those two do not meet each other. Empty for a name of punctuation and
// blanks only, which is compared with nothing.
QStringList comparableNames(const QString &name);

// Whether two names are equal once case, blanks, punctuation and a possessive "'s" are ignored.
bool namesMatch(const QString &first, const QString &second);

// Why two animals of matching names are taken for one.
enum class DuplicateEvidence {
    SameDateOfBirth,
    SameParents,
    // At least one of the two has neither sire nor dam recorded: entered twice, once with a wrong date.
    NoParentsRecorded,
};

struct DuplicatePair
{
    // first < second: the one entered first comes first.
    Id first = 0;
    Id second = 0;
    DuplicateEvidence evidence = DuplicateEvidence::SameDateOfBirth;
};

// The pairs of animals that are probably the same one: matching names (namesMatch) and the same
// date of birth, or the same sire and dam (both unknown counts as the same), or at least one of
// the two without any recorded parent. Each pair once, ordered by first, then second. Pure:
// safe on any thread; time about linear in the number of animals (names are grouped by their
// compared forms, and only animals sharing a form are compared).
std::vector<DuplicatePair> findDuplicates(const std::vector<LineageRecord> &animals);

} // namespace kinlark
