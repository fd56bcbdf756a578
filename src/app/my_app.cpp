#include "my_app.h"

#include "my_home_page.h"
#include "platform/font_configuration_preload.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QVBoxLayout>

namespace kinlark {

MyApp::MyApp(AppServices &services, QWidget *parent) : QWidget(parent), _locale(chooseLocale(QLocale().uiLanguages()))
{
    // The toolkit's own texts (date picker, standard buttons) follow the language; this must
    // happen before the first dialog exists. The screens' own texts stay English.
    QLocale::setDefault(_locale);
    _installQtTranslations();
    _localizations = _AppLocalizationsDelegate().load(_locale);
    QGuiApplication::setApplicationDisplayName(title);
    applyTheme(*qApp, seedColor);

    // The home screen is the first to measure text.
    waitForFontConfiguration();
    _homePage = new MyHomePage(services, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_homePage);
}

QLocale MyApp::chooseLocale(const QStringList &preferredLanguages)
{
    const _AppLocalizationsDelegate localizations;
    for (const QString &name : preferredLanguages) {
        const QLocale locale(name);
        if (locale.language() != QLocale::C && localizations.isSupported(locale))
            return locale;
    }
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

void MyApp::showEvent(QShowEvent *event)
{
    window()->setWindowTitle(title);
    QWidget::showEvent(event);
}

void MyApp::_installQtTranslations()
{
    const QString language = languageCode(_locale);
    auto *translator = new QTranslator(this);
    // There is no catalogue for English: Qt's own texts are English already.
    if (translator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        _qtTranslator = translator;
    } else {
        delete translator;
    }
}

} // namespace kinlark
