/*
 * Declares the French catalogue that lookupAppLocalizations returns for "fr".
 */
#pragma once

#include "l10n/app_localizations.h"

namespace kinlark {

class AppLocalizationsFr final : public AppLocalizations
{
public:
    AppLocalizationsFr();
};

} // namespace kinlark
