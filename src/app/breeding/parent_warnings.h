#pragma once

#include "breeding/pedigree_graph.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace kinlark {

enum class ParentPlace { Sire, Dam };

// The animal whose parent is being chosen, as its form holds it now (not yet saved).
struct OffspringInForm
{
    // Absent for an animal not saved yet, which cannot be anyone's ancestor.
    std::optional<Id> id;
    QString name;
    Sex sex = Sex::Unknown;
    std::optional<QDate> dateOfBirth;
};

// What is doubtful about choosing the animal `parent` as the sire or dam of `offspring`: that it
// would make the offspring its own ancestor (the loop named), that it was born after the
// offspring or on the same day, that a sire is recorded as female or a dam as male. Empty when
// nothing is, and when `parent` is not in the graph.
QStringList parentWarnings(const PedigreeGraph &graph, const OffspringInForm &offspring, Id parent, ParentPlace role);

// The sex warning alone (what a trial mating's pair can show).
QString parentSexWarning(const LineageRecord &parent, ParentPlace role);

// The date warning alone; empty when either date is unknown or the order is right.
QString parentDateWarning(const LineageRecord &parent, const QString &offspringName, std::optional<QDate> born);

} // namespace kinlark
