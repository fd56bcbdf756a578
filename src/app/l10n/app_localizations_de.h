/*
 * Declares the German catalogue that lookupAppLocalizations returns for "de".
 */
#pragma once

#include "l10n/app_localizations.h"

namespace kinlark {

class AppLocalizationsDe final : public AppLocalizations
{
public:
    AppLocalizationsDe();
};

} // namespace kinlark
