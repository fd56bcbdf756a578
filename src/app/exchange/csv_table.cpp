#include "exchange/csv_table.h"

namespace kinlark {

QString separatorName(char separator)
{
    switch (separator) {
    case ';':
        return QStringLiteral("semicolon");
    case '\t':
        return QStringLiteral("tab");
    case ',':
        return QStringLiteral("comma");
    default:
        // A separator named by a first line "sep=|".
        return QStringLiteral("\"%1\"").arg(QLatin1Char(separator));
    }
}

} // namespace kinlark
