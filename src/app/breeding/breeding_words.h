#pragma once

#include "breeding/pedigree_graph.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kinlark {

// An animal's name as the figures and warnings show it; "Animal 12" when the name is blank.
QString animalName(const LineageRecord &record);

// "his", "her" or "its".
QString possessive(Sex sex);

// The ancestor `generations` back in the line of a sire ("sire", "grandsire", "great-grandsire",
// "great-great-grandsire") or of a dam; further back: "ancestor 6 generations back".
QString ancestorWord(int generations, bool sireLine);

// "Max", "Max and Bella", "Max, Bella and Duke"; more than five: the first five "and 3 more".
// `total` counts names beyond those given (only the first five are ever shown).
QString nameList(const QStringList &names, qsizetype total = -1);

// A loop told from one animal: "Rex is his own grandsire (through Max)", or with `wouldBe`
// "Rex would be his own grandsire"; the animals between are named when `between` is not empty.
QString loopSentence(const QString &name, Sex sex, int generations, bool sireLine, const QStringList &between,
                     bool wouldBe);

// A recorded loop, as loop_finder gives it, told from its animal at `start` (going on from there
// round the loop).
QString loopSentence(const PedigreeGraph &graph, const std::vector<int> &loop, std::size_t start = 0);

} // namespace kinlark
