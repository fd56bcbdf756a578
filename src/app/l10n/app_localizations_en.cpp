/*
 * The English catalogue holds no texts; it only names its locale "en".
 */
#include "l10n/app_localizations_en.h"

namespace kinlark {

AppLocalizationsEn::AppLocalizationsEn() : AppLocalizations(QStringLiteral("en")) {}

} // namespace kinlark
