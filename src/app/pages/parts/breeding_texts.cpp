/*
 * Turns inbreeding figures into the short texts that the breeding screens show. percentText
 * formats fractions, and depthText, commonAncestorText and moreAncestorsText build their lines on
 * top of it.
 */
#include "pages/parts/breeding_texts.h"

#include <cmath>

namespace kinlark {

QString percentText(double fraction)
{
    const double percent = fraction * 100.0;
    // Below 0.005 % the two-decimal text would read 0.00, so a tiny positive share such as 0.00004
    // (0.004 %) gets its own wording; 0 and negatives go through the formatting below.
    if (percent > 0.0 && percent < 0.005)
        return QStringLiteral("< 0.01 %");
    return QString::number(percent, 'f', 2) + QStringLiteral(" %");
}

QString depthText(const PedigreeDepth &depth)
{
    // A negative generation count yields an empty text, which InbreedingView::setDepth turns into
    // a hidden label.
    if (depth.generations < 0)
        return {};
    if (depth.generations == 0)
        return QStringLiteral("no ancestors recorded");
    const QString generations = depth.generations == 1 ? QStringLiteral("over 1 generation")
                                                       : QStringLiteral("over %1 generations").arg(depth.generations);
    // Whole per cent, never rounded up to a complete pedigree.
    const int complete = int(std::floor(depth.completeness * 100.0 + 1e-9));
    return generations
        + QStringLiteral("; %1-generation pedigree %2 % complete").arg(PedigreeDepth::checkedGenerations).arg(complete);
}

QString commonAncestorText(const CommonAncestor &ancestor)
{
    return ancestor.name + QStringLiteral(": ") + percentText(ancestor.contribution);
}

QString moreAncestorsText(int count)
{
    return QStringLiteral("and %1 more").arg(count);
}

} // namespace kinlark
