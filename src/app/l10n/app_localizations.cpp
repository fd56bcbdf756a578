/*
 * Maps a locale's two-letter language code to one of the four compiled-in catalogues, and answers
 * the delegate's support and load questions from that same code.
 */
#include "l10n/app_localizations.h"

#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_es.h"
#include "l10n/app_localizations_fr.h"

#include <stdexcept>

namespace kinlark {

const QStringList AppLocalizations::supportedLanguages = {QStringLiteral("en"), QStringLiteral("es"),
                                                          QStringLiteral("fr"), QStringLiteral("de")};

QString languageCode(const QLocale &locale)
{
    // Only the language counts, so fr_CA and fr_FR both give "fr".
    return QLocale::languageToCode(locale.language(), QLocale::ISO639Part1);
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale &locale)
{
    const QString language = languageCode(locale);
    if (language == QLatin1String("de"))
        return std::make_unique<AppLocalizationsDe>();
    if (language == QLatin1String("en"))
        return std::make_unique<AppLocalizationsEn>();
    if (language == QLatin1String("es"))
        return std::make_unique<AppLocalizationsEs>();
    if (language == QLatin1String("fr"))
        return std::make_unique<AppLocalizationsFr>();
    // The branches above and supportedLanguages must list the same codes: a code in the list but
    // not here passes isSupported and then throws from load.
    throw std::logic_error("AppLocalizations has no catalogue for the language \"" + language.toStdString() + "\"");
}

bool _AppLocalizationsDelegate::isSupported(const QLocale &locale) const
{
    // Checks the list, not lookupAppLocalizations, so this never throws.
    return AppLocalizations::supportedLanguages.contains(languageCode(locale));
}

std::unique_ptr<AppLocalizations> _AppLocalizationsDelegate::load(const QLocale &locale) const
{
    return lookupAppLocalizations(locale);
}

bool _AppLocalizationsDelegate::shouldReload(const _AppLocalizationsDelegate &) const
{
    return false;
}

} // namespace kinlark
