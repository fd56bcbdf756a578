#pragma once

#include "chart/pedigree_chart.h"
#include "database/models/base_model.h"
#include "database/pedigree_store.h"

#include <QCoroTask>
#include <QString>

namespace kinlark {

// One planned litter's chart as asked for.
struct PlannedLitterRequest
{
    Id sireId = 0;
    QString sireName;
    Id damId = 0;
    QString damName;
    // The line under the breeder's heading: the litter's inbreeding and its depth.
    QString note;
    // The pedigree folder.
    QString folder;
    // The ancestors drawn more than once, marked on their cards and listed under the note.
    std::vector<ChartMark> marks;
    std::vector<ChartLegendLine> legend;
};

// "planned-litter_<sire id>-<dam id>_<sire> x <dam>.pdf": no animal's chart starts so, and the ids
// name the pair whatever the animals are called.
QString plannedLitterFileName(Id sireId, const QString &sireName, Id damId, const QString &damName);

// Reads the parents' ancestry, lays out the chart of their offspring (the same chart as an
// animal's, with a "Planned litter" card as its subject) and writes it into the request's folder
// off the UI thread, replacing the pair's earlier planned-litter file. Returns the file's path.
// Writes nothing to the database.
QCoro::Task<QString> printPlannedLitter(PlannedLitterRequest request, PedigreeStore store);

} // namespace kinlark
