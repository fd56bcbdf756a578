/*
 * Tests the toolkit's small widgets: LabeledInput, Page title actions, DateField, NavigationBar,
 * FloatingActionButton and materialIcon. The checks cover what users and screen readers reach:
 * accessible names from labels and tooltips, label buddies, error and hint text, and selection by
 * mouse and keyboard. They also cover layout on resize and icon pixels drawn in the asked colour.
 * init gives each test a fresh window with a vertical layout, and cleanup deletes it together with
 * everything added to that layout.
 */
#include "toolkit/date_field.h"
#include "toolkit/floating_action_button.h"
#include "toolkit/icons.h"
#include "toolkit/labeled_input.h"
#include "toolkit/navigation_bar.h"
#include "toolkit/page.h"

#include <QAccessible>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kinlark;

class TestToolkitControls : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        _window = std::make_unique<QWidget>();
        _layout = new QVBoxLayout(_window.get());
        _window->resize(400, 500);
    }
    void cleanup() { _window.reset(); }

    void labeledInputIsReachableByItsLabel_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("line edit") << QStringLiteral("line");
        QTest::newRow("combo box") << QStringLiteral("combo");
    }
    void labeledInputIsReachableByItsLabel()
    {
        QFETCH(QString, kind);
        // Casting one branch to QWidget* gives the conditional a common type for both editor
        // kinds.
        QWidget *editor = kind == QLatin1String("line") ? static_cast<QWidget *>(new QLineEdit) : new QComboBox;
        auto *input = new LabeledInput(QStringLiteral("Sire (Father)"), editor);
        _layout->addWidget(input);

        QCOMPARE(input->input(), editor);
        // The label text becomes the editor's accessible name.
        QCOMPARE(editor->accessibleName(), QStringLiteral("Sire (Father)"));
        const auto labels = input->findChildren<QLabel *>();
        const auto label = std::find_if(labels.begin(), labels.end(),
                                        [](QLabel *l) { return l->text() == QLatin1String("Sire (Father)"); });
        QVERIFY(label != labels.end());
        // The label's buddy is the editor, so the label leads to the field it names.
        QCOMPARE((*label)->buddy(), editor);

        // The same hint becomes the placeholder text whichever editor kind is wrapped.
        input->setHint(QStringLiteral("Search"));
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            QCOMPARE(line->placeholderText(), QStringLiteral("Search"));
        else
            QCOMPARE(qobject_cast<QComboBox *>(editor)->placeholderText(), QStringLiteral("Search"));
    }

    // A label typed by the user shows every "&" as it is and takes no Alt shortcut, though the
    // label has a buddy (which makes a single "&" a shortcut mark).
    void labeledInputShowsTypedLabelLiterally_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("one ampersand") << QStringLiteral("Colour & Markings");
        QTest::newRow("ampersand before a letter") << QStringLiteral("Size&Weight");
        // With a buddy, "&&" would normally be drawn as a single "&"; here both must stay.
        QTest::newRow("two in a row") << QStringLiteral("A && B");
        QTest::newRow("leading") << QStringLiteral("&Horns");
        QTest::newRow("trailing") << QStringLiteral("Coat &");
    }
    void labeledInputShowsTypedLabelLiterally()
    {
        QFETCH(QString, label);
        auto *editor = new QLineEdit;
        auto *input = new LabeledInput(label, editor);
        _layout->addWidget(input);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        auto *shown = input->findChild<QLabel *>(QStringLiteral("fieldLabel"));
        QVERIFY(shown);
        QCOMPARE(shown->buddy(), editor);

        QCOMPARE(input->label(), label);
        QCOMPARE(editor->accessibleName(), label);
        // QKeySequence::mnemonic gives the Alt shortcut a text would bind; empty means none.
        QVERIFY(QKeySequence::mnemonic(shown->text()).isEmpty());
        // Drawn as a label without a buddy draws the same text: every character as it is.
        auto *plain = new QLabel(label, _window.get());
        plain->setFont(shown->font());
        plain->setPalette(shown->palette());
        // PlainText makes the reference draw every "&" literally, which is what the shown label
        // must match.
        plain->setTextFormat(Qt::PlainText);
        plain->setWordWrap(true);
        // Same size, font, palette and wrapping as the shown label, so the two grabs can match
        // pixel for pixel.
        plain->setGeometry(QRect(QPoint(0, _window->height() - shown->height()), shown->size()));
        plain->show();
        QCOMPARE(shown->grab().toImage(), plain->grab().toImage());
        // Screen readers get the text as it is too.
        QCOMPARE(QAccessible::queryAccessibleInterface(shown)->text(QAccessible::Name), label);
    }

    void labeledInputShowsAndHidesItsError()
    {
        auto *input = new LabeledInput(QStringLiteral("Name *"), new QLineEdit);
        _layout->addWidget(input);
        _window->show();
        // The error label is found by object name and starts hidden.
        auto *error = input->findChild<QLabel *>(QStringLiteral("fieldError"));
        QVERIFY(!error->isVisible());

        input->setErrorText(QStringLiteral("Name is required"));
        QCOMPARE(input->errorText(), QStringLiteral("Name is required"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Name is required"));

        // An empty text hides the error label again and clears errorText.
        input->setErrorText(QString());
        QVERIFY(!error->isVisible());
        QVERIFY(input->errorText().isEmpty());
    }

    void trailingButtonsAndTitleActionsAreNamedByTheirTooltips()
    {
        auto *input = new LabeledInput(QStringLiteral("Dam (Mother)"), new QLineEdit);
        // The tooltip text doubles as the trailing button's accessible name.
        QToolButton *clear = input->addTrailingButton(materialIcon(QStringLiteral("close")), QStringLiteral("Clear"));
        QCOMPARE(clear->accessibleName(), QStringLiteral("Clear"));

        Page page;
        QToolButton *sort = page.addTitleAction(materialIcon(QStringLiteral("sort")), QStringLiteral("Sort By"));
        QCOMPARE(sort->accessibleName(), QStringLiteral("Sort By"));
        QCOMPARE(sort->toolTip(), QStringLiteral("Sort By"));
        page.removeTitleAction(sort);
        // Removal hides the button at once, but it is only deleted later.
        QVERIFY(sort->isHidden());
        // Deferred deletes are flushed so the child count below no longer sees the removed button.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(page.findChildren<QToolButton *>().size() == 1); // only the back arrow is left
        // input was never put into a layout or given a parent, so it is deleted here.
        delete input;
    }

    void dateFieldShowsItsDate()
    {
        DateField field(QStringLiteral("Date of Birth"));
        QCOMPARE(field.accessibleName(), QStringLiteral("Date of Birth"));
        // With no date set, the field shows a prompt instead of a date.
        QCOMPARE(field.displayText(), QStringLiteral("Click to select"));
        QVERIFY(!field.date().has_value());

        field.setDate(QDate(2023, 3, 7));
        // The date is shown month first: 7 March 2023 reads "03/07/2023".
        QCOMPARE(field.displayText(), QStringLiteral("03/07/2023"));
        QCOMPARE(field.date(), std::optional<QDate>(QDate(2023, 3, 7)));

        field.setDate(std::nullopt);
        QCOMPARE(field.displayText(), QStringLiteral("Click to select"));
    }

    void dateFieldIsClickedByMouseOrKey_data()
    {
        // Key 0 stands for a mouse press rather than a key.
        QTest::addColumn<int>("key"); // 0: mouse press
        QTest::newRow("mouse") << 0;
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void dateFieldIsClickedByMouseOrKey()
    {
        QFETCH(int, key);
        auto *field = new DateField(QStringLiteral("Date of Birth"));
        _layout->addWidget(field);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        QSignalSpy clicked(field, &DateField::clicked);

        if (key == 0) {
            // The press goes to the inner line edit, which is what the user clicks.
            QTest::mousePress(field->lineEdit(), Qt::LeftButton);
        } else {
            field->setFocus();
            QTest::keyClick(field->lineEdit(), Qt::Key(key));
        }
        QCOMPARE(clicked.count(), 1);
        // Clicking or pressing keys never edits the shown text.
        QCOMPARE(field->displayText(), QStringLiteral("Click to select")); // typing cannot change it

        // Keys other than Return, Enter and Space do not count as a click.
        QTest::keyClick(field->lineEdit(), Qt::Key_A);
        QCOMPARE(clicked.count(), 1);
    }

    void navigationBarSelectsByClickAndKeyboard()
    {
        NavigationBar bar;
        bar.addDestination(materialIcon(QStringLiteral("star")), QStringLiteral("Animals"));
        bar.addDestination(materialIcon(QStringLiteral("pets")), QStringLiteral("Breeds"));
        bar.addDestination(materialIcon(QStringLiteral("settings")), QStringLiteral("Settings"));
        bar.show();
        QVERIFY(QTest::qWaitForWindowActive(&bar));
        // The first destination added starts selected.
        QCOMPARE(bar.selectedIndex(), 0);
        QSignalSpy selected(&bar, &NavigationBar::destinationSelected);
        const auto buttons = bar.findChildren<QToolButton *>();
        QCOMPARE(buttons.size(), 3);
        // findChildren is expected to return the buttons in the order they were added.
        QCOMPARE(buttons[1]->text(), QStringLiteral("Breeds"));
        QCOMPARE(buttons[1]->accessibleName(), QStringLiteral("Breeds"));

        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected[0][0].toInt(), 1);
        QCOMPARE(bar.selectedIndex(), 1);
        QVERIFY(buttons[1]->isChecked() && !buttons[0]->isChecked());

        // Clicking the destination already selected emits nothing and keeps it checked.
        QTest::mouseClick(buttons[1], Qt::LeftButton); // already shown: nothing happens
        QCOMPARE(selected.count(), 1);
        QVERIFY(buttons[1]->isChecked());

        buttons[1]->setFocus();
        // The Right arrow only moves focus; Return then selects the focused destination.
        QTest::keyClick(buttons[1], Qt::Key_Right);
        QVERIFY(buttons[2]->hasFocus());
        QTest::keyClick(buttons[2], Qt::Key_Return);
        QCOMPARE(selected.count(), 2);
        QCOMPARE(bar.selectedIndex(), 2);

        // Selecting from code checks the button but does not emit destinationSelected.
        bar.setSelectedIndex(0);
        QCOMPARE(selected.count(), 2);
        QVERIFY(buttons[0]->isChecked());
    }

    void floatingButtonStaysAtTheLowerRight()
    {
        QWidget area;
        auto *add =
            new FloatingActionButton(materialIcon(QStringLiteral("add")), QStringLiteral("Add New Animal"), &area);
        QCOMPARE(add->accessibleName(), QStringLiteral("Add New Animal"));
        area.resize(400, 500);
        area.show();
        // Wide, short and narrow, tall sizes check that the button follows the corner in each
        // shape.
        for (const QSize size : {QSize(400, 500), QSize(700, 300), QSize(250, 640)}) {
            area.resize(size);
            // A shown window may resize only after events are handled, so the size is waited for.
            QTRY_COMPARE(area.size(), size);
            // Fully inside, its lower right corner close to the area's.
            const QRect button = add->geometry();
            QVERIFY(area.rect().contains(button));
            // QRect::right() is width - 1, so the gap to the corner is at most 24 pixels on each
            // side.
            QVERIFY(size.width() - button.right() <= 24 && size.height() - button.bottom() <= 24);
            QVERIFY(add->isVisible());
        }
    }

    void everyIconIsThereInTheAskedColour()
    {
        const QStringList names = {"star",         "pets",          "settings",     "sort",           "search",
                                   "close",        "add",           "add_circle",   "calendar_today", "picture_as_pdf",
                                   "photo_camera", "photo_library", "folder_open",  "delete",         "edit",
                                   "open_in_new",  "refresh",       "arrow_upward", "arrow_downward", "arrow_back"};
        for (const QString &name : names) {
            const QIcon icon = materialIcon(name, QColor(200, 20, 30));
            QVERIFY2(!icon.isNull(), qPrintable(name));
            // The icon is drawn at 48×48, and one exactly matching pixel is enough to pass.
            const QImage image = icon.pixmap(QSize(48, 48)).toImage();
            bool inked = false;
            for (int y = 0; y < image.height() && !inked; ++y) {
                for (int x = 0; x < image.width() && !inked; ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    // Only a fully opaque pixel in exactly the asked colour counts; anti-aliased
                    // edges do not.
                    inked = pixel.alpha() == 255 && pixel.red() == 200 && pixel.green() == 20 && pixel.blue() == 30;
                }
            }
            QVERIFY2(inked, qPrintable(name));
        }
        // An unknown icon name gives a null icon rather than a blank one.
        QVERIFY(materialIcon(QStringLiteral("no_such_icon")).isNull());
    }

private:
    std::unique_ptr<QWidget> _window;
    // The layout belongs to _window and is deleted with it.
    QVBoxLayout *_layout = nullptr;
};

QTEST_MAIN(TestToolkitControls)
#include "test_toolkit_controls.moc"
