/*
 * Searches stored animals that may fill a sire or dam slot by a case-insensitive fragment of their
 * names, orders them by name then birth date, and formats each one as a candidate that carries its
 * register id.
 */
#include "exchange/parent_search.h"

#include <algorithm>

namespace kinlark {

bool canBeParent(const QString &sex, ParentRole role)
{
    // The role excludes one sex; any other result of sexOfCode passes, so an unknown sex fits both
    // roles.
    return sexOfCode(sex) != (role == ParentRole::sire ? Sex::Female : Sex::Male);
}

ParentCandidate registerParentCandidate(const Animal &animal)
{
    // An absent id gives 0, though findRegisterParents passes only animals that have one.
    return {ParentCandidate::Kind::stored, animal.id.value_or(0),
            QStringLiteral("%1 (in the register, born %2)")
                .arg(animal.name, animal.dateOfBirth.date().toString(Qt::ISODate))};
}

std::vector<ParentCandidate> findRegisterParents(const RegisterContents &contents, const QString &text, ParentRole role,
                                                 std::size_t limit)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return {};
    std::vector<const Animal *> found;
    for (const Animal &animal : contents.animals) {
        // Animals without an id are skipped, since a candidate must point at a stored record.
        if (animal.id && canBeParent(animal.sex, role) && animal.name.contains(wanted, Qt::CaseInsensitive))
            found.push_back(&animal);
    }
    const auto byName = [](const Animal *a, const Animal *b) {
        const int order = a->name.compare(b->name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a->dateOfBirth < b->dateOfBirth;
    };
    // The limit is capped at the match count, so `end` stays in range; a limit of 0 gives no
    // candidates.
    const auto end = found.begin() + std::ptrdiff_t(std::min(limit, found.size()));
    // Only the first `end` entries are ordered: with 50 matches and a limit of 10, just the best
    // 10 are sorted.
    std::partial_sort(found.begin(), end, found.end(), byName);
    std::vector<ParentCandidate> candidates;
    for (auto animal = found.begin(); animal != end; ++animal)
        candidates.push_back(registerParentCandidate(**animal));
    return candidates;
}

} // namespace kinlark
