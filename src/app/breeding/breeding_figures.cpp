/*
 * Turns the inbreeding table into the figures shown for one animal or for a mating that has not
 * happened. Ids become graph indexes. A missing animal ends the work with a reason, and so does an
 * F the table cannot give, which is explained by the loop its ancestry runs into. Otherwise
 * coancestry, which works on positions in the table's order, supplies the parents' relationship
 * and their largest common ancestors.
 */
#include "breeding/breeding_figures.h"

#include "breeding/breeding_words.h"
#include "breeding/coancestry.h"
#include "breeding/loop_finder.h"

#include <cmath>

namespace kinlark {

namespace {

QString notInRegister()
{
    return QStringLiteral("the animal is not in the register");
}

// Why a parent's figures cannot be computed: the loop its ancestry runs into.
QString loopReason(const InbreedingTable &table, int index)
{
    return loopSentence(table.graph(), loopAbove(table.graph(), table.order(), index));
}

// F of an offspring of two placed parents, with its common ancestors.
void fillFromParents(const InbreedingTable &table, int sire, int dam, int listed, InbreedingFigures &figures,
                     double *additive = nullptr)
{
    const AncestryOrder &order = table.order();
    // coancestry takes positions in the order, not graph indexes, so both parents are converted
    // here, and the shares it returns are mapped back to animals through animalAt.
    const Coancestry related = coancestry(table, order.position(sire), order.position(dam), listed);
    // An existing animal already has F from the table, and that value is kept; only a trial
    // offspring, which has none yet, takes a/2, e.g. a = 0.5 gives F = 0.25.
    if (!figures.inbreeding)
        figures.inbreeding = related.additive / 2.0;
    if (additive)
        *additive = related.additive;
    for (const AncestorShare &share : related.largest) {
        const LineageRecord &record = table.graph().record(order.animalAt(share.position));
        figures.commonAncestors.push_back({record.id, animalName(record), share.contribution});
    }
    figures.moreCommonAncestors = related.moreCount;
}

} // namespace

InbreedingFigures animalInbreeding(const InbreedingTable &table, Id id, int listed)
{
    InbreedingFigures figures;
    const int index = table.graph().indexOf(id);
    if (index < 0) {
        figures.notComputable = notInRegister();
        return figures;
    }
    const int sire = table.graph().sire(index);
    const int dam = table.graph().dam(index);
    // Depth is filled before F is checked, so it is reported even when F cannot be computed.
    figures.depth = pedigreeDepth(table.graph(), table.order(), sire, dam);
    figures.inbreeding = table.inbreedingOf(index);
    if (!figures.inbreeding) {
        figures.notComputable = loopReason(table, index);
        return figures;
    }
    if (sire >= 0 && dam >= 0)
        fillFromParents(table, sire, dam, listed, figures);
    return figures;
}

TrialMatingFigures trialMating(const InbreedingTable &table, Id sireId, Id damId, int listed)
{
    TrialMatingFigures mating;
    const int sire = table.graph().indexOf(sireId);
    const int dam = table.graph().indexOf(damId);
    if (sire < 0 || dam < 0) {
        mating.offspring.notComputable = notInRegister();
        return mating;
    }
    mating.offspring.depth = pedigreeDepth(table.graph(), table.order(), sire, dam);
    mating.sireInbreeding = table.inbreedingOf(sire);
    mating.damInbreeding = table.inbreedingOf(dam);
    if (!mating.sireInbreeding || !mating.damInbreeding) {
        // The reason follows the parent whose F is missing, and the sire when both are.
        mating.offspring.notComputable = loopReason(table, mating.sireInbreeding ? dam : sire);
        return mating;
    }
    double additive = 0.0;
    fillFromParents(table, sire, dam, listed, mating.offspring, &additive);
    // Example: a = 0.5 with both parents at F = 0 gives 0.5; with both at F = 0.25 it gives 0.5 /
    // 1.25 = 0.4.
    mating.relationship = additive / std::sqrt((1.0 + *mating.sireInbreeding) * (1.0 + *mating.damInbreeding));
    return mating;
}

} // namespace kinlark
