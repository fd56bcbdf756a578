/*
 * Lists, for each animal in graph index order, the sentences of what is wrong with its recorded
 * descent: loops, the same sire and dam, a parent id naming no animal, and the date and sex checks
 * on each parent. Loop sentences are built once for the whole graph before the per-animal pass.
 * Only animals with at least one problem are returned.
 */
#include "breeding/pedigree_check.h"

#include "breeding/breeding_words.h"
#include "breeding/loop_finder.h"
#include "breeding/parent_warnings.h"

namespace kinlark {

namespace {

QString roleWord(ParentPlace role)
{
    return role == ParentPlace::Sire ? QStringLiteral("Sire") : QStringLiteral("Dam");
}

void checkParent(const PedigreeGraph &graph, int index, ParentPlace role, QStringList &problems)
{
    const LineageRecord &record = graph.record(index);
    const Id parentId = role == ParentPlace::Sire ? record.sireId : record.damId;
    // The id is what was recorded, while the index is what the graph resolved it to; a nonzero id
    // with a negative index names no animal.
    const int parent = role == ParentPlace::Sire ? graph.sire(index) : graph.dam(index);
    if (parentId == 0)
        return;
    if (parent < 0) {
        problems.append(QStringLiteral("%1 id %2 names no animal").arg(roleWord(role)).arg(parentId));
        return;
    }
    // A self-parent's date and sex checks are skipped; its loop sentence already covers it.
    if (parent == index)
        return; // told as a loop
    const LineageRecord &parentRecord = graph.record(parent);
    // The role word is put in front: "Sire " followed by the date warning.
    const QString dateWarning = parentDateWarning(parentRecord, animalName(record), record.dateOfBirth);
    if (!dateWarning.isEmpty())
        problems.append(QStringLiteral("%1 %2").arg(roleWord(role), dateWarning));
    // Only whether a sex warning exists is used, and the sentence is rebuilt in the shorter "is
    // recorded as" form.
    if (!parentSexWarning(parentRecord, role).isEmpty())
        problems.append(QStringLiteral("%1 %2 is recorded as %3")
                            .arg(roleWord(role), animalName(parentRecord),
                                 role == ParentPlace::Sire ? QStringLiteral("female") : QStringLiteral("male")));
}

// For every animal on a loop, the loop told from it. One loop found serves every animal on it,
// so a loop of thousands is walked once, not once per animal.
std::vector<QString> loopSentences(const PedigreeGraph &graph, const AncestryOrder &order)
{
    // An empty result stands for no loops; checkPedigrees tests for that before indexing.
    if (!order.hasLoops(graph.size()))
        return {};
    const std::vector<bool> onLoop = animalsOnLoops(graph, order);
    std::vector<QString> sentences(std::size_t(graph.size()));
    for (int index = 0; index < graph.size(); ++index) {
        // Animals already given a sentence by an earlier loop are skipped, so a loop is walked
        // once.
        if (!onLoop[std::size_t(index)] || !sentences[std::size_t(index)].isEmpty())
            continue;
        const std::vector<int> loop = loopThrough(graph, order, index);
        // Each animal on the loop gets the sentence told from its own place in it, unless an
        // earlier loop already gave it one.
        for (std::size_t start = 0; start < loop.size(); ++start) {
            QString &sentence = sentences[std::size_t(loop[start])];
            if (sentence.isEmpty())
                sentence = loopSentence(graph, loop, start);
        }
    }
    return sentences;
}

} // namespace

std::vector<PedigreeProblem> checkPedigrees(const PedigreeGraph &graph, const AncestryOrder &order)
{
    std::vector<PedigreeProblem> found;
    const std::vector<QString> loops = loopSentences(graph, order);
    for (int index = 0; index < graph.size(); ++index) {
        QStringList problems;
        if (!loops.empty() && !loops[std::size_t(index)].isEmpty())
            problems.append(loops[std::size_t(index)]);
        const LineageRecord &record = graph.record(index);
        // Reported on top of anything checkParent finds for each role.
        if (record.sireId != 0 && record.sireId == record.damId)
            problems.append(QStringLiteral("Sire and dam are the same animal"));
        checkParent(graph, index, ParentPlace::Sire, problems);
        checkParent(graph, index, ParentPlace::Dam, problems);
        if (!problems.isEmpty())
            found.push_back({record.id, animalName(record), problems});
    }
    return found;
}

} // namespace kinlark
