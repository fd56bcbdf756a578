#pragma once

#include "l10n/app_localizations.h"

#include <QColor>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QTranslator;

namespace kinlark {

class AppServices;
class MyHomePage;

// The root of the application's user interface: its title, its colour theme and its language,
// with the home screen as its one top-level screen. `services` (made by the entry) must outlive it.
class MyApp : public QWidget
{
    Q_OBJECT

public:
    static inline const QString title = QStringLiteral("Kinlark");
    static inline const QColor seedColor = QColor(63, 81, 181);

    explicit MyApp(AppServices &services, QWidget *parent = nullptr);

    // The locale of the language in use: the first of the user's preferred languages that is
    // supported, else English.
    static QLocale chooseLocale(const QStringList &preferredLanguages);

    const QLocale &languageLocale() const { return _locale; }
    const AppLocalizations &localizations() const { return *_localizations; }
    MyHomePage *homePage() const { return _homePage; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _installQtTranslations();

    QLocale _locale;
    std::unique_ptr<AppLocalizations> _localizations;
    QTranslator *_qtTranslator = nullptr;
    MyHomePage *_homePage;
};

} // namespace kinlark
