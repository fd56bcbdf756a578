/*
 * Drives the home screen of MyApp inside a RootView over a fresh database, and checks how the
 * language is chosen. Each navigation test calls startApp, which builds the environment, the root
 * view and the app; init only makes the fake platform. Destinations are found by their accessible
 * name in the navigation bar, and QPointers to the shown screen reveal whether a click rebuilt it.
 * The language tests set the default locale before startApp so that the toolkit dialogs pick it
 * up. They also check chooseLocale's pick from a preference list and which localization catalogue
 * each language loads. cleanup sets the default locale back to US English for the next test.
 */
#include "l10n/app_localizations.h"
#include "my_app.h"
#include "my_home_page.h"
#include "services/app_services.h"
#include "support/fake_platform.h"
#include "support/test_environment.h"
#include "toolkit/date_picker.h"
#include "toolkit/navigation_bar.h"
#include "toolkit/page.h"
#include "toolkit/root_view.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace kinlark;
using namespace kinlark::testing;

// The home screen inside a root view, over a fresh database; and how the language is chosen.
class TestHomeNavigation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void choosingAnotherDestinationRebuildsItsScreen();
    void choosingTheShownDestinationChangesNothing();

    void toolkitTextsFollowTheUsersLanguage_data();
    void toolkitTextsFollowTheUsersLanguage();
    void chooseLocale_data();
    void chooseLocale();
    void catalogueIsChosenByLanguage_data();
    void catalogueIsChosenByLanguage();

private:
    MyApp *startApp();
    QToolButton *destination(const QString &label) const;

    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<FakePlatform> _platform;
    std::unique_ptr<RootView> _rootView;
    MyApp *_app = nullptr;
};

void TestHomeNavigation::init()
{
    _platform = std::make_unique<FakePlatform>();
}

void TestHomeNavigation::cleanup()
{
    // The root view goes first, while the environment whose services the app was built from still
    // exists; _app is only forgotten here, not deleted.
    _rootView.reset();
    _app = nullptr;
    // Puts back the default locale that the language tests change, so later tests see English
    // toolkit texts.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    _env.reset();
}

MyApp *TestHomeNavigation::startApp()
{
    _env = std::make_unique<TestEnvironment>();
    _rootView = std::make_unique<RootView>();
    _rootView->resize(800, 600);
    // The app is made from the environment's services and handed to the root view as its home.
    _app = new MyApp(_env->services());
    _rootView->setHome(_app);
    _rootView->show();
    return _app;
}

// Returns nullptr when no button in the navigation bar has that accessible name.
QToolButton *TestHomeNavigation::destination(const QString &label) const
{
    for (auto *button : _app->homePage()->navigationBar()->findChildren<QToolButton *>()) {
        if (button->accessibleName() == label)
            return button;
    }
    return nullptr;
}

void TestHomeNavigation::choosingAnotherDestinationRebuildsItsScreen()
{
    MyHomePage *home = startApp()->homePage();
    // The QPointer becomes null when the widget is deleted, which shows whether switching
    // destination destroyed the old screen.
    QPointer<QWidget> animals = home->currentScreen();
    QVERIFY(animals);

    QTest::mouseClick(destination("Breeds"), Qt::LeftButton);
    QCOMPARE(home->selectedIndex(), 1);
    QVERIFY(animals.isNull());
    QPointer<QWidget> breeds = home->currentScreen();
    QVERIFY(breeds && breeds->isVisible());

    QTest::mouseClick(destination("Settings"), Qt::LeftButton);
    QCOMPARE(home->selectedIndex(), 2);
    QVERIFY(breeds.isNull());

    QTest::mouseClick(destination("Animals"), Qt::LeftButton);
    QCOMPARE(home->selectedIndex(), 0);
    // Coming back to Animals gives a visible screen again and checks its button.
    QVERIFY(home->currentScreen() && home->currentScreen()->isVisible());
    QVERIFY(destination("Animals")->isChecked());
}

void TestHomeNavigation::choosingTheShownDestinationChangesNothing()
{
    MyHomePage *home = startApp()->homePage();
    QTest::mouseClick(destination("Breeds"), Qt::LeftButton);
    QPointer<QWidget> breeds = home->currentScreen();

    // A second click on the destination already shown keeps the same screen widget and the same
    // selection.
    QTest::mouseClick(destination("Breeds"), Qt::LeftButton);

    QCOMPARE(home->selectedIndex(), 1);
    QVERIFY(breeds);
    QCOMPARE(home->currentScreen(), breeds.data());
    QVERIFY(destination("Breeds")->isChecked());
}

void TestHomeNavigation::toolkitTextsFollowTheUsersLanguage_data()
{
    QTest::addColumn<QLocale>("preferred");
    QTest::addColumn<QString>("january");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "janvier"
                            << "Annuler";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "Januar"
                            << "Abbrechen";
    QTest::newRow("Italian falls back to English") << QLocale(QLocale::Italian, QLocale::Italy) << "January"
                                                   << "Cancel";
}

void TestHomeNavigation::toolkitTextsFollowTheUsersLanguage()
{
    QFETCH(QLocale, preferred);
    QFETCH(QString, january);
    QFETCH(QString, cancel);
    // Set before startApp, so the app and the picker are built with this locale.
    QLocale::setDefault(preferred);
    MyHomePage *home = startApp()->homePage();

    // Opens the picker on 15 January 2024, within the range 2000 to 2030.
    showDatePicker(home, QDate(2024, 1, 15), QDate(2000, 1, 1), QDate(2030, 12, 31));

    QDialog *picker = nullptr;
    // QTRY keeps running the event loop until the dialog named "datePicker" can be found.
    QTRY_VERIFY((picker = _rootView->window()->findChild<QDialog *>("datePicker")));
    auto *calendar = picker->findChild<QCalendarWidget *>();
    QVERIFY(calendar);
    // Lowercased because locales capitalise month names differently, for example "janvier" but
    // "Januar".
    QCOMPARE(calendar->locale().monthName(1, QLocale::LongFormat).toLower(), january.toLower());
    auto *buttons = picker->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    // The ampersand marking a shortcut key is removed before comparing.
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&'), cancel);
    // The application's own texts stay English.
    QVERIFY(destination("Animals") && destination("Breeds") && destination("Settings"));
    auto *page = qobject_cast<Page *>(home->currentScreen());
    QVERIFY(page);
    QCOMPARE(page->title(), QString("Animals"));
    picker->reject();
}

void TestHomeNavigation::chooseLocale_data()
{
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QString>("language");
    // The first supported language in preference order wins, unsupported ones are skipped, and an
    // empty or wholly unsupported list gives English.
    QTest::newRow("first supported wins") << QStringList{"fr-CA", "de-DE", "en-US"} << "fr";
    QTest::newRow("unsupported ones are skipped") << QStringList{"it-IT", "es-MX", "en"} << "es";
    QTest::newRow("none supported falls back to English") << QStringList{"it-IT", "pt-BR"} << "en";
    QTest::newRow("no preference is English") << QStringList{} << "en";
}

void TestHomeNavigation::chooseLocale()
{
    QFETCH(QStringList, preferred);
    QFETCH(QString, language);
    QCOMPARE(languageCode(MyApp::chooseLocale(preferred)), language);
}

void TestHomeNavigation::catalogueIsChosenByLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("de") << QLocale(QLocale::German, QLocale::Austria) << true << "de";
    QTest::newRow("en") << QLocale(QLocale::English, QLocale::UnitedKingdom) << true << "en";
    QTest::newRow("es") << QLocale(QLocale::Spanish, QLocale::Mexico) << true << "es";
    QTest::newRow("fr") << QLocale(QLocale::French, QLocale::Canada) << true << "fr";
    QTest::newRow("it") << QLocale(QLocale::Italian, QLocale::Italy) << false << "";
}

void TestHomeNavigation::catalogueIsChosenByLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, supported);
    QFETCH(QString, catalogue);
    // Only the language decides: the Austrian, British, Mexican and Canadian locales each load the
    // catalogue of their language, while Italian is unsupported and looking it up throws
    // std::logic_error.
    const _AppLocalizationsDelegate delegate;
    QCOMPARE(delegate.isSupported(locale), supported);
    QVERIFY(!delegate.shouldReload(delegate));
    if (supported)
        QCOMPARE(delegate.load(locale)->localeName(), catalogue);
    else
        QVERIFY_THROWS_EXCEPTION(std::logic_error, lookupAppLocalizations(locale));
}

QTEST_MAIN(TestHomeNavigation)
#include "test_home_navigation.moc"
