#pragma once

#include <QString>

namespace kinlark {

// "1 animal", "2 animals", "0 animals": the count with the word its number takes.
inline QString counted(qsizetype count, const QString &one, const QString &many)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

} // namespace kinlark
