/*
 * The German catalogue holds no texts; it only names its locale "de".
 */
#include "l10n/app_localizations_de.h"

namespace kinlark {

AppLocalizationsDe::AppLocalizationsDe() : AppLocalizations(QStringLiteral("de")) {}

} // namespace kinlark
