/*
 * Finds animals in a register that were probably entered twice. Each name is reduced to one or two
 * compared forms. findDuplicates buckets the animals by form and pairs every two within a bucket,
 * keeping a pair when evidenceFor finds a shared date of birth, shared parents or a record with no
 * parents. The pairs are then ordered by id, and a pair found again through a second shared form
 * is removed.
 */
#include "breeding/duplicate_finder.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace kinlark {

namespace {

bool isApostrophe(QChar character)
{
    return character == QLatin1Char('\'') || character == QChar(0x2019) || character == QChar(0x02BC);
}

// Folded case, punctuation dropped (or, with `dropPossessive`, an apostrophe and the "s" after it
// at a word's end), blanks collapsed.
QString compared(const QString &name, bool dropPossessive)
{
    const QString folded = name.toCaseFolded();
    QString result;
    result.reserve(folded.size());
    bool blank = false;
    for (qsizetype index = 0; index < folded.size(); ++index) {
        const QChar character = folded[index];
        // Case is folded first, so "'S" counts as well; the apostrophe and the "s" are skipped
        // together, e.g. "Kinlark's Rex" gives "kinlark rex".
        if (dropPossessive && isApostrophe(character) && index + 1 < folded.size() && folded[index + 1] == u's'
            && (index + 2 == folded.size() || !folded[index + 2].isLetterOrNumber())) {
            ++index;
            continue;
        }
        // Punctuation leaves no blank behind: "Rex-Max" gives "rexmax", while "Rex - Max" gives
        // "rex max".
        if (character.isPunct())
            continue;
        if (character.isSpace()) {
            // A blank is held back only after some text and is written just before the next kept
            // character, so blanks at the start, at the end and in runs all disappear.
            blank = !result.isEmpty();
            continue;
        }
        if (blank)
            result += QLatin1Char(' ');
        blank = false;
        result += character;
    }
    return result;
}

std::optional<DuplicateEvidence> evidenceFor(const LineageRecord &first, const LineageRecord &second)
{
    // The tests run in this order, and only the first that holds is reported for the pair.
    if (first.dateOfBirth && first.dateOfBirth == second.dateOfBirth)
        return DuplicateEvidence::SameDateOfBirth;
    const auto noParents = [](const LineageRecord &record) { return record.sireId == 0 && record.damId == 0; };
    // Two records with no parents are reported here, before the equal-parents test would match
    // their zero ids.
    if (noParents(first) || noParents(second))
        return DuplicateEvidence::NoParentsRecorded;
    if (first.sireId == second.sireId && first.damId == second.damId)
        return DuplicateEvidence::SameParents;
    return std::nullopt;
}

} // namespace

QStringList comparableNames(const QString &name)
{
    QStringList forms;
    const QString plain = compared(name, false);
    if (plain.isEmpty())
        return forms;
    forms << plain;
    const QString withoutPossessive = compared(name, true);
    // A name with no possessive gives a single form; a name of "'s" alone gives "s" and no second
    // form.
    if (withoutPossessive != plain && !withoutPossessive.isEmpty())
        forms << withoutPossessive;
    return forms;
}

bool namesMatch(const QString &first, const QString &second)
{
    const QStringList firstForms = comparableNames(first);
    const QStringList secondForms = comparableNames(second);
    return std::any_of(firstForms.cbegin(), firstForms.cend(),
                       [&secondForms](const QString &form) { return secondForms.contains(form); });
}

std::vector<DuplicatePair> findDuplicates(const std::vector<LineageRecord> &animals)
{
    // The animals (by position) of each compared form.
    QHash<QString, std::vector<int>> byForm;
    byForm.reserve(qsizetype(animals.size()));
    for (int index = 0; index < int(animals.size()); ++index) {
        for (const QString &form : comparableNames(animals[std::size_t(index)].name))
            byForm[form].push_back(index);
    }
    std::vector<DuplicatePair> pairs;
    for (const std::vector<int> &group : std::as_const(byForm)) {
        for (std::size_t left = 0; left < group.size(); ++left) {
            for (std::size_t right = left + 1; right < group.size(); ++right) {
                const LineageRecord *first = &animals[std::size_t(group[left])];
                const LineageRecord *second = &animals[std::size_t(group[right])];
                if (first->id == second->id)
                    continue;
                // Ordering each pair by id makes it come out the same whichever bucket finds it,
                // and the deduplication below relies on that.
                if (first->id > second->id)
                    std::swap(first, second);
                if (const std::optional<DuplicateEvidence> evidence = evidenceFor(*first, *second))
                    pairs.push_back({first->id, second->id, *evidence});
            }
        }
    }
    // Sorting brings the repeats of a pair together. Both copies carry the same evidence, because
    // evidenceFor sees the two records in the same order each time.
    std::sort(pairs.begin(), pairs.end(), [](const DuplicatePair &left, const DuplicatePair &right) {
        return std::pair(left.first, left.second) < std::pair(right.first, right.second);
    });
    // Two animals sharing both their forms meet twice.
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const DuplicatePair &left, const DuplicatePair &right) {
                                return left.first == right.first && left.second == right.second;
                            }),
                pairs.end());
    return pairs;
}

} // namespace kinlark
