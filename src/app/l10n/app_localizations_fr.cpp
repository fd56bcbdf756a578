/*
 * The French catalogue holds no texts; it only names its locale "fr".
 */
#include "l10n/app_localizations_fr.h"

namespace kinlark {

AppLocalizationsFr::AppLocalizationsFr() : AppLocalizations(QStringLiteral("fr")) {}

} // namespace kinlark
