#include "breeding/parent_warnings.h"

#include "breeding/breeding_words.h"
#include "breeding/loop_finder.h"

namespace kinlark {

namespace {

QString offspringName(const OffspringInForm &offspring)
{
    const QString name = offspring.name.trimmed();
    return name.isEmpty() ? QStringLiteral("this animal") : offspring.name;
}

// The offspring would become its own ancestor when it is the parent or one of the parent's ancestors.
QString loopWarning(const PedigreeGraph &graph, const OffspringInForm &offspring, int parent, ParentPlace role)
{
    if (!offspring.id)
        return {};
    const int self = graph.indexOf(*offspring.id);
    const bool sireLine = role == ParentPlace::Sire;
    if (parent == self)
        return loopSentence(offspringName(offspring), offspring.sex, 1, sireLine, {}, true);
    if (self < 0)
        return {};
    const std::vector<int> path = pathUp(graph, parent, self);
    if (path.empty())
        return {};
    // path: the parent ... the offspring; the offspring is `path.size()` generations above itself.
    const bool topSireLine = graph.sire(path[path.size() - 2]) == self;
    QStringList between;
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        between.append(animalName(graph.record(path[i])));
    // With one animal between it is the one being chosen: no need to name it.
    if (between.size() < 2)
        between.clear();
    return loopSentence(offspringName(offspring), offspring.sex, int(path.size()), topSireLine, between, true);
}

} // namespace

QString parentSexWarning(const LineageRecord &parent, ParentPlace role)
{
    if (role == ParentPlace::Sire && parent.sex == Sex::Female)
        return QStringLiteral("%1 is recorded as female but is chosen as sire").arg(animalName(parent));
    if (role == ParentPlace::Dam && parent.sex == Sex::Male)
        return QStringLiteral("%1 is recorded as male but is chosen as dam").arg(animalName(parent));
    return {};
}

QString parentDateWarning(const LineageRecord &parent, const QString &offspringName, std::optional<QDate> born)
{
    if (!born || !born->isValid() || !parent.dateOfBirth || !parent.dateOfBirth->isValid())
        return {};
    if (*parent.dateOfBirth == *born)
        return QStringLiteral("%1 was born on the same day as %2").arg(animalName(parent), offspringName);
    if (*parent.dateOfBirth > *born)
        return QStringLiteral("%1 was born after %2").arg(animalName(parent), offspringName);
    return {};
}

QStringList parentWarnings(const PedigreeGraph &graph, const OffspringInForm &offspring, Id parentId, ParentPlace role)
{
    const int parent = graph.indexOf(parentId);
    if (parent < 0)
        return {};
    // An animal chosen as its own parent needs no word on its date.
    const bool itself = offspring.id && *offspring.id == parentId;
    QStringList warnings;
    for (const QString &warning :
         {loopWarning(graph, offspring, parent, role),
          itself ? QString() : parentDateWarning(graph.record(parent), offspringName(offspring), offspring.dateOfBirth),
          parentSexWarning(graph.record(parent), role)}) {
        if (!warning.isEmpty())
            warnings.append(warning);
    }
    return warnings;
}

} // namespace kinlark
