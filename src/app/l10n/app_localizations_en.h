/*
 * Declares the English catalogue that lookupAppLocalizations returns for "en".
 */
#pragma once

#include "l10n/app_localizations.h"

namespace kinlark {

class AppLocalizationsEn final : public AppLocalizations
{
public:
    AppLocalizationsEn();
};

} // namespace kinlark
