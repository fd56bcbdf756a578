/*
 * The Spanish catalogue holds no texts; it only names its locale "es".
 */
#include "l10n/app_localizations_es.h"

namespace kinlark {

AppLocalizationsEs::AppLocalizationsEs() : AppLocalizations(QStringLiteral("es")) {}

} // namespace kinlark
