#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

namespace kinlark {

// The application's own text catalogue. The screens' texts are English in every language, so the
// catalogues hold none; they exist so that a language can be given texts later without touching
// the start-up code.
class AppLocalizations
{
public:
    explicit AppLocalizations(QString localeName) : _localeName(std::move(localeName)) {}
    virtual ~AppLocalizations() = default;

    const QString &localeName() const { return _localeName; }

    // The languages the application supports, in order of preference: en, es, fr, de.
    static const QStringList supportedLanguages;

private:
    QString _localeName;
};

// The catalogue of `locale`'s language; throws std::logic_error for a language not supported.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale &locale);

// Loads the application's catalogue for a locale.
class _AppLocalizationsDelegate
{
public:
    bool isSupported(const QLocale &locale) const;
    // Ready at once: the catalogues are compiled in.
    std::unique_ptr<AppLocalizations> load(const QLocale &locale) const;
    // A loaded catalogue never changes.
    bool shouldReload(const _AppLocalizationsDelegate &old) const;
};

// The two-letter code of a locale's language ("fr" for fr_CA).
QString languageCode(const QLocale &locale);

} // namespace kinlark
