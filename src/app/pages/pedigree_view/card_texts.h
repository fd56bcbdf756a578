#pragma once

#include "breeding/pedigree_places.h"

#include <QString>

namespace kinlark {

// What one card of the pedigree view shows and tells, taken from its place and the register.
struct CardContent
{
    // "Sire's dam"; the subject's place is named by the view's subject ("Bella", "Planned litter").
    QString placeName;
    bool empty = true; // no animal known at the place
    int animal = -1; // graph index when not empty
    QString name;
    QString born; // "03/04/2019", or "Unknown"
    QString sex; // "Male", "Female" or "Unknown"
    QString photoPath;
    int repeat = 0; // the repeated ancestor's number, 0 when drawn once
    int appearances = 1;
    bool closesLoop = false;
};

// "Sire", "Dam's sire", "Sire's dam's dam" for an ancestor's place (place 0 has no such name).
QString placeName(int place);

// The content of `place` of `drawn`; `subject` names place 0 (and is its name for a planned litter,
// whose place 0 is no animal).
CardContent cardContent(const PedigreePlaces &drawn, const PedigreeGraph &graph, int place, const QString &subject);

// What a screen reader says of a card: "Sire's dam: Bella, born 03/04/2019, Female, appears 2 times".
QString cardAccessibleName(const CardContent &content);

// One entry of the legend of repeated ancestors: "1  Rex — 3 times, 3.91 %".
QString legendText(const RepeatedAncestor &repeat, const PedigreeGraph &graph);

} // namespace kinlark
