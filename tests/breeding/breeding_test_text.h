#pragma once

#include "breeding/breeding_figures.h"

#include <QStringList>

#include <vector>

namespace kinlark::testing {

// "A 0.125, B 0.0625": common ancestors with their contributions, in the order given.
inline QString ancestorsText(const std::vector<CommonAncestor> &ancestors)
{
    QStringList parts;
    for (const CommonAncestor &ancestor : ancestors)
        parts.append(ancestor.name + QLatin1Char(' ') + QString::number(ancestor.contribution, 'g', 12));
    return parts.join(QStringLiteral(", "));
}

} // namespace kinlark::testing
