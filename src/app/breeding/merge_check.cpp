/*
 * Decides whether two animals can be merged, returning the first refusal found: a merge with
 * itself, a chosen sire that is also the chosen dam, an offspring that would have the kept animal
 * as both parents, and finally the kept animal becoming its own ancestor. Every id is read through
 * `merged`, which maps the removed animal to the kept one, and records are found by id in a map.
 */
#include "breeding/merge_check.h"

#include <unordered_map>
#include <unordered_set>

namespace kinlark {

namespace {

QString ownAncestor(const MergeParents &merge)
{
    return QStringLiteral("Merging would make \"%1\" its own ancestor.").arg(merge.keptName);
}

QString bothParents(const QString &parent, const QString &offspring)
{
    return QStringLiteral("Merging would make \"%1\" both sire and dam of \"%2\".").arg(parent, offspring);
}

} // namespace

std::optional<QString> mergeRefusal(const std::vector<LineageRecord> &animals, const MergeParents &merge)
{
    if (merge.kept == merge.removed)
        return QStringLiteral("An animal cannot be merged with itself.");
    // After the merge every mention of the removed animal names the kept one.
    const auto merged = [&merge](Id id) { return id == merge.removed ? merge.kept : id; };
    const Id sire = merged(merge.sire);
    const Id dam = merged(merge.dam);
    std::unordered_map<Id, const LineageRecord *> byId;
    for (const LineageRecord &animal : animals)
        byId.emplace(animal.id, &animal);

    if (sire != 0 && sire == dam) {
        const auto parent = byId.find(sire);
        // A parent with no record is named by its id number.
        return bothParents(parent == byId.end() ? QString::number(sire) : parent->second->name, merge.keptName);
    }
    for (const LineageRecord &animal : animals) {
        // The two animals are skipped, because the kept one's parents are the chosen ones, not its
        // recorded ones.
        if (animal.id != merge.kept && animal.id != merge.removed && merged(animal.sireId) == merge.kept
            && merged(animal.damId) == merge.kept)
            return bothParents(merge.keptName, animal.name);
    }

    // Up from the chosen parents through the merged ancestry: reaching the kept animal closes a loop.
    std::vector<Id> open;
    std::unordered_set<Id> seen;
    // `seen` stops any id from being queued twice, so a loop in the recorded data ends the walk.
    for (const Id parent : {sire, dam}) {
        if (parent != 0 && seen.insert(parent).second)
            open.push_back(parent);
    }
    while (!open.empty()) {
        const Id current = open.back();
        open.pop_back();
        // Reached from a chosen parent: choosing the removed animal as sire, for example, maps it
        // to the kept one and is refused here.
        if (current == merge.kept)
            return ownAncestor(merge);
        const auto found = byId.find(current);
        // An id without a record has no known parents to follow.
        if (found == byId.end())
            continue;
        for (const Id parent : {merged(found->second->sireId), merged(found->second->damId)}) {
            if (parent != 0 && seen.insert(parent).second)
                open.push_back(parent);
        }
    }
    return std::nullopt;
}

} // namespace kinlark
