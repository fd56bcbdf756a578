/*
 * Builds the English wording used by the breeding figures and warnings: names, possessives,
 * ancestor words, short name lists and the sentence saying an animal is its own ancestor. The
 * graph overload of loopSentence reads a recorded loop, lets the plain overload word the main
 * clause, and then appends its own list of the animals between.
 */
#include "breeding/breeding_words.h"

#include <algorithm>

namespace kinlark {

QString animalName(const LineageRecord &record)
{
    const QString name = record.name.trimmed();
    // Blankness is judged on the trimmed name, but a name that has text is returned as stored.
    return name.isEmpty() ? QStringLiteral("Animal %1").arg(record.id) : record.name;
}

QString possessive(Sex sex)
{
    switch (sex) {
    case Sex::Male:
        return QStringLiteral("his");
    case Sex::Female:
        return QStringLiteral("her");
    case Sex::Unknown:
        break;
    }
    // Unknown, and any value outside the enum, falls through to "its".
    return QStringLiteral("its");
}

QString ancestorWord(int generations, bool sireLine)
{
    const QString parent = sireLine ? QStringLiteral("sire") : QStringLiteral("dam");
    switch (generations) {
    case 1:
        return parent;
    case 2:
        return QStringLiteral("grand") + parent;
    case 3:
        return QStringLiteral("great-grand") + parent;
    case 4:
        return QStringLiteral("great-great-grand") + parent;
    default:
        return QStringLiteral("ancestor %1 generations back").arg(generations);
    }
}

QString nameList(const QStringList &names, qsizetype total)
{
    constexpr qsizetype shown = 5;
    // A `total` below the number of names, such as the default -1, counts only the names given.
    total = std::max(total, names.size());
    if (names.isEmpty())
        return {};
    // Example: seven names give "A, B, C, D, E and 2 more", with commas only among the shown ones.
    if (total > shown)
        return names.first(std::min(shown, names.size())).join(QStringLiteral(", "))
            + QStringLiteral(" and %1 more").arg(total - shown);
    if (names.size() == 1)
        return names.front();
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.back();
}

QString loopSentence(const QString &name, Sex sex, int generations, bool sireLine, const QStringList &between,
                     bool wouldBe)
{
    QString sentence = QStringLiteral("%1 %2 %3 own %4")
                           .arg(name, wouldBe ? QStringLiteral("would be") : QStringLiteral("is"), possessive(sex),
                                ancestorWord(generations, sireLine));
    if (!between.isEmpty())
        sentence += QStringLiteral(" (through %1)").arg(nameList(between));
    return sentence;
}

QString loopSentence(const PedigreeGraph &graph, const std::vector<int> &loop, std::size_t start)
{
    if (loop.empty())
        return {};
    const std::size_t length = loop.size();
    // `start` is taken modulo the length, and the length is the number of generations; e.g. the
    // loop [Rex, Max] read from 0, with Rex as Max's sire, gives "Rex is his own grandsire
    // (through Max)".
    const int subject = loop[start % length];
    // The top of the loop is the subject again, as the sire or the dam of the one before it.
    const bool sireLine = graph.sire(loop[(start + length - 1) % length]) == subject;
    QStringList between;
    // At most six animals between are collected, and nameList counts the rest from the full
    // length; a loop of 10 names five of them and ends "and 4 more".
    for (std::size_t i = 1; i < length && i <= 6; ++i)
        between.append(animalName(graph.record(loop[(start + i) % length])));
    const QString name = animalName(graph.record(subject));
    const QString sentence = loopSentence(name, graph.record(subject).sex, int(length), sireLine, {}, false);
    if (between.isEmpty())
        return sentence;
    return sentence + QStringLiteral(" (through %1)").arg(nameList(between, qsizetype(length) - 1));
}

} // namespace kinlark
