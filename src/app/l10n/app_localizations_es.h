/*
 * Declares the Spanish catalogue that lookupAppLocalizations returns for "es".
 */
#pragma once

#include "l10n/app_localizations.h"

namespace kinlark {

class AppLocalizationsEs final : public AppLocalizations
{
public:
    AppLocalizationsEs();
};

} // namespace kinlark
