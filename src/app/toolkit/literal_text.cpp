/*
 * Doubles every ampersand: "A & B" becomes "A && B", which shows as "A & B".
 */
#include "toolkit/literal_text.h"

namespace kinlark {

QString withLiteralAmpersands(const QString &text)
{
    QString literal = text;
    return literal.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace kinlark
