/*
 * Qt Test suite that drives the forms through a real RootView to check where the focus lands when
 * a form opens, that the wheel over an unfocused dropdown scrolls the form instead, that Escape
 * closes an open list before the form, that Tab stays inside an overlay, what screen readers get
 * from the sort menu, and the theme finish of the Animals screen. DesktopManners is installed on
 * the application once, before any test runs. Each test function and data row gets a fresh
 * TestEnvironment in init. Tests call showRoot before they push anything on the navigator. cleanup
 * destroys the window before the environment, so forms built from its services go first.
 */
#include "support/register_fixture.h"

#include "pages/animal_form/pedigree_options_dialog.h"
#include "pages/animals/animals.h"
#include "pages/animals/sort_menu.h"
#include "pages/breed_form/breed_details.h"
#include "pages/breed_form/custom_field_dialog.h"
#include "pages/settings/settings.h"
#include "support/screen_driver.h"
#include "toolkit/desktop_manners.h"
#include "toolkit/theme.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Every object of the accessible tree under `root` that says it has the focus.
QList<QAccessibleInterface *> focusedIn(QAccessibleInterface *root)
{
    // Walks the tree depth first, using `pending` as a stack. Children are pushed in order and
    // popped from the end, so siblings are visited last to first. The order of the result only
    // matters when more than one object is focused.
    QList<QAccessibleInterface *> focused;
    QList<QAccessibleInterface *> pending{root};
    while (!pending.isEmpty()) {
        QAccessibleInterface *face = pending.takeLast();
        // A null or invalid interface is skipped together with everything below it, because
        // children are only read from valid interfaces.
        if (!face || !face->isValid())
            continue;
        // A focused container is recorded and its children are still walked, so a container and
        // the input inside it would both appear in the result.
        if (face->state().focused)
            focused.append(face);
        for (int index = 0; index < face->childCount(); ++index)
            pending.append(face->child(index));
    }
    return focused;
}

} // namespace

// Keyboard, wheel and screen-reader manners of the forms, driven through the real screens.
class TestFormManners : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for every test by init and released in cleanup after `_root`.
    std::unique_ptr<TestEnvironment> _env;
    // Created by showRoot. A second call replaces it and destroys the earlier window.
    std::unique_ptr<RootView> _root;

    // Seeds a fresh database and returns the new animal's Id, which the wheel test loads into the
    // form. The custom field row names breedId 1, so it relies on Angus being the first breed
    // inserted into an empty Breeds table.
    Id addBreedWithDropdown()
    {
        _env->exec(QStringLiteral("INSERT INTO Breeds (name) VALUES ('Angus')"));
        _env->exec(QStringLiteral("INSERT INTO CustomFields (breedId, fieldName, fieldType, dropdownOptions) "
                                  "VALUES (1, 'Colour', 'dropdown', 'black|red|white')"));
        return insertAnimalRow(*_env, QStringLiteral("Ada"), QStringLiteral("f"),
                               QStringLiteral("2021-04-09T00:00:00.000"), {}, std::int64_t(1));
    }
    // Shows `home` as the root page of a new window. The default 480×720 is used unless a test
    // needs a shorter window.
    void showRoot(QWidget *home, QSize size = QSize(480, 720))
    {
        _root = std::make_unique<RootView>();
        _root->setHome(home);
        _root->resize(size);
        _root->show();
        // The focus and key tests below need an active window, because QApplication::focusWidget
        // follows the active window.
        QVERIFY(QTest::qWaitForWindowActive(_root.get()));
    }

    // Pushes the animal form and waits for its loads (the breeds, with the chosen breed's fields).
    void pushLoaded(AnimalDetails *form)
    {
        // The watch is created before the push so that the load the push starts cannot finish
        // unobserved.
        OperationWatch breedsLoaded(form, QStringLiteral("loadBreeds"));
        _root->navigator()->push(form);
        QVERIFY(breedsLoaded.waitFor());
    }

private slots:
    void initTestCase() { DesktopManners::install(*qApp); }
    void init() { _env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // The window goes first; its forms were built from the environment's services.
        _root.reset();
        _env.reset();
    }

    // Each row pairs a form with the accessible name its first input must carry. The trailing " *"
    // is part of that name.
    void formOpensWithFocusInItsFirstInput_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("firstInput");
        QTest::newRow("animal") << QStringLiteral("animal") << QStringLiteral("Name *");
        QTest::newRow("breed") << QStringLiteral("breed") << QStringLiteral("Breed Name *");
        QTest::newRow("settings") << QStringLiteral("settings") << QStringLiteral("Breeder Name *");
        QTest::newRow("custom field") << QStringLiteral("field") << QStringLiteral("Field Name *");
    }
    void formOpensWithFocusInItsFirstInput()
    {
        QFETCH(QString, form);
        QFETCH(QString, firstInput);
        // The settings page is the home page itself. The other forms are pushed over a blank Page,
        // or opened as a dialog on the root window, so the form under test is the only one that
        // holds inputs.
        if (form == QLatin1String("settings")) {
            showRoot(new SettingsPage(_env->services()));
        } else {
            showRoot(new Page);
            if (form == QLatin1String("animal"))
                _root->navigator()->push(new AnimalDetails(_env->services()));
            else if (form == QLatin1String("breed"))
                _root->navigator()->push(new BreedDetails);
            else
                (new CustomFieldDialog(std::nullopt, _root.get()))->open();
        }
        // The focus may pass through other widgets while the form opens: present and equal.
        const auto focusedName = [] {
            // Returns an empty string while nothing has the focus, so QTRY_COMPARE keeps polling
            // instead of dereferencing null.
            const QWidget *focused = QApplication::focusWidget();
            return focused ? focused->accessibleName() : QString();
        };
        QTRY_COMPARE(focusedName(), firstInput);

        // A screen reader is told the same: the input is the one object of its window's accessible
        // tree in the state "focused", and the window's focus child; no container around it (a
        // filler) says it has the focus. (The focus event itself needs a platform bridge, which
        // the offscreen platform has not.)
        QWidget *input = QApplication::focusWidget();
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(input);
        QVERIFY(face);
        QVERIFY(face->state().focused);
        QCOMPARE(face->text(QAccessible::Name), firstInput);
        // The window's interface is the root of the tree that focusedIn walks.
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(input->window());
        QCOMPARE(focusedIn(window), QList<QAccessibleInterface *>{face});
        QCOMPARE(window->focusChild(), face);
    }

    // Two of these dropdowns sit on the animal form: the breed and the Colour field made by
    // addBreedWithDropdown. Field Type sits in the custom field dialog.
    void wheelLeavesAnUnfocusedDropdown_data()
    {
        QTest::addColumn<QString>("dropdown");
        QTest::newRow("breed") << QStringLiteral("Breed");
        QTest::newRow("custom dropdown field") << QStringLiteral("Colour");
        QTest::newRow("field type") << QStringLiteral("Field Type");
    }
    // Scrolling the form with the wheel over a dropdown leaves its choice and scrolls the form.
    void wheelLeavesAnUnfocusedDropdown()
    {
        QFETCH(QString, dropdown);
        QWidget *scope = nullptr;
        if (dropdown == QLatin1String("Field Type")) {
            showRoot(new Page);
            auto *dialog = new CustomFieldDialog(std::nullopt, _root.get());
            dialog->open();
            scope = dialog;
        } else {
            const Id id = addBreedWithDropdown();
            // The window is 400 high instead of 720, so the animal form is more likely to overflow
            // its scroll area. This lets the scroll check at the end take effect.
            showRoot(new Page, QSize(480, 400));
            auto *form = new AnimalDetails(_env->services(), _env->storedAnimal(id));
            pushLoaded(form);
            scope = form;
        }
        QComboBox *combo = nullptr;
        // The assignment sits inside the macro, so the lookup is repeated until the dropdown
        // exists and is visible.
        QTRY_VERIFY((combo = findByAccessibleName<QComboBox>(scope, dropdown)) && combo->isVisible());
        // The dropdown must be unfocused for this test, so it waits until the focus has settled on
        // some other widget.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != combo);
        const QString before = combo->currentText();
        // Climbs the parents to the nearest QScrollArea. If there is none, `area` ends null and
        // the scroll check is skipped.
        auto *area = combo->parentWidget();
        while (area && !qobject_cast<QScrollArea *>(area))
            area = area->parentWidget();
        const int scrolledBefore = area ? static_cast<QScrollArea *>(area)->verticalScrollBar()->value() : 0;

        // A delta of -120 is one notch down, and 120 is one notch up. Down, up, down nets one
        // notch. A dropdown that took these events would end one item away from `before`. A scroll
        // area starting at 0 would end one step down (0 → s → 0 → s), so its value differs from
        // scrolledBefore.
        for (const int delta : {-120, 120, -120}) {
            // The point is in the dropdown's own coordinates. Its global position is recomputed
            // for each event, because scrolling moves the dropdown on screen.
            const QPointF at = QRectF(combo->rect()).center();
            QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // sendEvent delivers straight to the dropdown, so the result depends only on how the
            // dropdown and the installed manners treat the event.
            QApplication::sendEvent(combo, &wheel);
        }
        QCOMPARE(combo->currentText(), before);
        // Scrolling is only required when the area has somewhere to scroll to.
        if (area && static_cast<QScrollArea *>(area)->verticalScrollBar()->maximum() > 0)
            QVERIFY(static_cast<QScrollArea *>(area)->verticalScrollBar()->value() != scrolledBefore);
    }

    // Escape closes the open list of the breed dropdown, not the form with what was typed.
    void escapeClosesOpenDropdownListOnly()
    {
        showRoot(new Page);
        auto *form = new AnimalDetails(_env->services());
        bool closed = false;
        // The watch is made before the push, as in pushLoaded. The push's result is needed here,
        // so the helper is not used.
        OperationWatch breedsLoaded(form, QStringLiteral("loadBreeds"));
        // The callback runs when the push's task completes, which the test reads as the form
        // having closed. `closed` is captured by reference and stays alive because the test waits
        // below.
        QCoro::connect(_root->navigator()->push(form), this, [&closed](auto) { closed = true; });
        QVERIFY(breedsLoaded.waitFor());
        auto *name = findByAccessibleName<QLineEdit>(form, QStringLiteral("Name *"));
        // The typed text proves that the first Escape does not throw away the form's input.
        QTest::keyClicks(name, QStringLiteral("Rex"));
        auto *breed = findByAccessibleName<QComboBox>(form, QStringLiteral("Breed"));
        breed->setFocus();
        breed->showPopup();
        QTRY_VERIFY(breed->view()->isVisible());

        // While the list is open, keys go to its view, so Escape is sent there rather than to the
        // dropdown.
        QTest::keyClick(breed->view(), Qt::Key_Escape);
        QTRY_VERIFY(!breed->view()->isVisible());
        QVERIFY(!closed);
        QVERIFY(form->isVisible());
        QCOMPARE(name->text(), QStringLiteral("Rex"));

        // With nothing open any more, Escape closes the form as Cancel does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(closed);
    }

    // Tab and Backtab go round the entries of the options overlay, never to the form beneath.
    void tabCyclesInsideTheOptionsOverlay()
    {
        showRoot(new Page);
        auto *form = new AnimalDetails(_env->services());
        pushLoaded(form);
        // The overlay is parented to the root window, so it sits above the pushed form.
        auto *overlay = new PedigreeOptionsDialog(_root->window(), true);
        overlay->open();
        QTRY_VERIFY(QApplication::focusWidget() && overlay->isAncestorOf(QApplication::focusWidget()));
        QStringList visited;
        // Four presses over two buttons wrap round twice, which shows the cycle closes on itself
        // rather than leaking to the form.
        for (int press = 0; press < 4; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(overlay->isAncestorOf(QApplication::focusWidget()));
            // The cast assumes every stop inside the overlay is a QPushButton.
            visited << static_cast<QPushButton *>(QApplication::focusWidget())->text();
        }
        QCOMPARE(visited,
                 (QStringList{QStringLiteral("Generate New Pedigree"), QStringLiteral("Open Existing Pedigree"),
                              QStringLiteral("Generate New Pedigree"), QStringLiteral("Open Existing Pedigree")}));
        // After four presses the focus is on "Open Existing Pedigree", so one Backtab must land on
        // "Generate New Pedigree".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(static_cast<QPushButton *>(QApplication::focusWidget())->text(),
                 QStringLiteral("Generate New Pedigree"));
        // The overlay is closed before cleanup destroys the window.
        overlay->reject();
    }

    // The active sort entry tells screen readers its direction; the visible texts stay as they are.
    void sortEntryExposesItsDirection()
    {
        showRoot(new Animals(_env->services()));
        auto *menu = _root->findChild<SortMenu *>();
        QAccessibleInterface *menuAccess = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(menuAccess);
        // The child is queried afresh on each call, so the descriptions read after a trigger
        // reflect the new state.
        const auto entry = [&](int index) { return menuAccess->child(index); };
        QCOMPARE(entry(0)->text(QAccessible::Name), QStringLiteral("Sort by Name"));
        // At first, only the active entry carries a description; the others carry an empty one.
        QCOMPARE(entry(0)->text(QAccessible::Description), QStringLiteral("ascending"));
        QCOMPARE(entry(1)->text(QAccessible::Description), QString());

        // Triggering the active entry again flips its direction. Triggering another entry moves
        // the description to that entry, as ascending, and clears it on the first.
        menu->actions().at(0)->trigger();
        QCOMPARE(entry(0)->text(QAccessible::Description), QStringLiteral("descending"));
        menu->actions().at(1)->trigger();
        QCOMPARE(entry(0)->text(QAccessible::Description), QString());
        QCOMPARE(entry(1)->text(QAccessible::Name), QStringLiteral("Sort by Date of Birth"));
        QCOMPARE(entry(1)->text(QAccessible::Description), QStringLiteral("ascending"));
    }

    // The finish: the add button keeps the theme's look under its own name, the main action is 48 px.
    void finishOfTheAnimalScreens()
    {
        // The style sheet is set on the whole application and cleared at the end of this test, so
        // it reaches the widgets built in between.
        qApp->setStyleSheet(themeStyleSheet(currentTheme()));
        showRoot(new Animals(_env->services()));
        auto *add = _root->findChild<QToolButton *>(QStringLiteral("addAnimalButton"));
        QVERIFY(add);
        const QImage look = add->grab().toImage();
        // Only rgb values are compared. QColor::rgb reports alpha as opaque, so transparency plays
        // no part.
        QCOMPARE(look.pixelColor(look.rect().center() + QPoint(0, 16)).rgb(), currentTheme().primaryContainer.rgb());

        auto *form = new AnimalDetails(_env->services());
        pushLoaded(form);
        QPushButton *save = nullptr;
        // If several buttons carry the text, the last one found is kept.
        for (auto *button : form->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Save Animal"))
                save = button;
        QVERIFY(save);
        // Polled, because the height settles only once layout and style have been applied to the
        // pushed form.
        QTRY_COMPARE(save->height(), 48);
        qApp->setStyleSheet(QString());
    }
};

// QTEST_MAIN supplies the QApplication and runs the private slots in order. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFormManners)
#include "test_form_manners.moc"
