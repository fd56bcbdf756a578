/*
 * Tests desktop behaviour from DesktopManners, installed once on the application, and from related
 * toolkit helpers: the wheel leaves unfocused value controls alone and scrolls the form, labels
 * and tooltips show text literally, a pushed page focuses its first input, Escape first closes an
 * open list, Tab cycles within a scope, and late-shown widgets are scrolled into view. Page tests
 * push onto a fresh RootView made by showRoot; the others build a small window of their own.
 */
#include "support/task_result.h"
#include "toolkit/desktop_manners.h"
#include "toolkit/keyboard.h"
#include "toolkit/navigator.h"
#include "toolkit/page.h"
#include "toolkit/root_view.h"
#include "toolkit/scroll_into_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

using namespace kinlark;
using kinlark::testing::resultOf;

namespace {

// A control, and what its value reads as, so one table covers every kind.
struct Control
{
    QWidget *widget;
    // Reads the control's value as text, so one before-and-after comparison covers every kind.
    std::function<QString()> value;
};
using ControlMaker = std::function<Control()>;

Control dropdown(bool editable)
{
    auto *combo = new QComboBox;
    combo->setEditable(editable);
    combo->addItems({QStringLiteral("Angus"), QStringLiteral("Dexter"), QStringLiteral("Hereford")});
    // Starting on the middle of three items leaves room to move either way, so any wheel step
    // shows as a change.
    combo->setCurrentIndex(1);
    return {combo, [combo] { return combo->currentText(); }};
}

} // namespace

// QFETCH can carry the std::function through the data table only once its type is registered with
// the meta-type system.
Q_DECLARE_METATYPE(ControlMaker)

class TestDesktopManners : public QObject
{
    Q_OBJECT

private slots:
    // Installed once for the whole run on the application object, before any test widget exists.
    void initTestCase() { DesktopManners::install(*qApp); }
    void cleanup() { _root.reset(); }

    void wheelChangesOnlyAFocusedControl_data()
    {
        QTest::addColumn<ControlMaker>("make");
        QTest::addColumn<bool>("focused");
        const QList<QPair<const char *, ControlMaker>> kinds = {
            {"dropdown", [] { return dropdown(false); }},
            {"editable dropdown", [] { return dropdown(true); }},
            {"date",
             [] {
                 auto *date = new QDateEdit(QDate(2021, 4, 9));
                 return Control{date, [date] { return date->date().toString(Qt::ISODate); }};
             }},
            {"whole number",
             [] {
                 auto *number = new QSpinBox;
                 number->setValue(5);
                 return Control{number, [number] { return number->text(); }};
             }},
            {"decimal number",
             [] {
                 auto *number = new QDoubleSpinBox;
                 number->setValue(5.5);
                 return Control{number, [number] { return number->text(); }};
             }},
        };
        // Five kinds, each with and without focus, make ten rows named like "date with focus".
        for (const auto &[name, make] : kinds) {
            QTest::addRow("%s without focus", name) << make << false;
            QTest::addRow("%s with focus", name) << make << true;
        }
    }

    // Over a control without keyboard focus the wheel scrolls the form around it; a focused
    // control takes the wheel as before.
    void wheelChangesOnlyAFocusedControl()
    {
        QFETCH(ControlMaker, make);
        QFETCH(bool, focused);
        QScrollArea area;
        auto *form = new QWidget;
        auto *layout = new QVBoxLayout(form);
        // The line edit takes the focus in the unfocused rows, so the control under the wheel
        // stays unfocused.
        auto *other = new QLineEdit;
        layout->addWidget(other);
        // 300 pixels above and 900 below make the form taller than the 400-pixel area, so a wheel
        // over the control can scroll it.
        layout->addSpacing(300);
        const Control control = make();
        layout->addWidget(control.widget);
        layout->addSpacing(900);
        area.setWidget(form);
        area.setWidgetResizable(true);
        area.resize(300, 400);
        area.show();
        // Focus only sticks in an active window, hence waiting for activation rather than
        // exposure.
        QVERIFY(QTest::qWaitForWindowActive(&area));
        (focused ? control.widget : other)->setFocus();
        QTRY_COMPARE(control.widget->hasFocus(), focused);
        // With StrongFocus rather than WheelFocus, the wheel cannot first give the unfocused
        // control the focus and then change it.
        QCOMPARE(control.widget->focusPolicy(), Qt::StrongFocus); // the wheel gives it no focus
        const QString before = control.value();

        const QPointF at = QRectF(control.widget->rect()).center();
        // An angle delta of -120 is one notch turned towards the user, a downward scroll, with no
        // pixel delta and not inverted.
        QWheelEvent wheel(at, control.widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(control.widget, &wheel);

        // Exactly one of the two changes: focused, the value moves and the form stays at the top;
        // unfocused, the value stays and the scroll bar moves past its start.
        QCOMPARE(control.value() != before, focused);
        QCOMPARE(area.verticalScrollBar()->value() > 0, !focused);
    }

    // Labels left to guess their format show text literally; a label asked for rich text keeps it.
    void labelsShowTextLiterally()
    {
        QWidget window;
        auto *guessing = new QLabel(QStringLiteral("<b>Bold</b> & Co"), &window);
        auto *rich = new QLabel(QStringLiteral("<b>own</b>"), &window);
        rich->setTextFormat(Qt::RichText);
        window.show();
        // A label left on the default automatic format ends up plain, so the markup shows as
        // written.
        QCOMPARE(guessing->textFormat(), Qt::PlainText);
        QCOMPARE(rich->textFormat(), Qt::RichText);
    }

    void toolTipsShowTextLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("Angus");
        QTest::newRow("markup") << QStringLiteral("<b>Bold</b> & Co");
        QTest::newRow("entity") << QStringLiteral("<i>&amp;</i>");
        QTest::newRow("line break") << QStringLiteral("<u>one</u>\ntwo");
    }
    void toolTipsShowTextLiterally()
    {
        QFETCH(QString, text);
        const QString tip = literalToolTip(text);
        // Text Qt would not take for rich text may come back unchanged; otherwise the returned
        // HTML must render to exactly the original characters.
        if (!Qt::mightBeRichText(tip)) {
            QCOMPARE(tip, text);
            return;
        }
        QTextDocument shown;
        shown.setHtml(tip);
        QCOMPARE(shown.toPlainText(), text);
    }

    // The rule reaches the tooltips of widgets and of list rows as they appear.
    void shownToolTipsAreLiteral()
    {
        const QString text = QStringLiteral("<b>Bold</b> & Co");
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Row"), &window);
        button->setToolTip(text);
        auto *list = new QListWidget(&window);
        list->addItem(QStringLiteral("Angus"));
        list->item(0)->setToolTip(text);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        layout->addWidget(list);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // A list row's tooltip is asked for through the list's viewport, at a point inside that
        // row.
        const QPoint inRow = list->visualItemRect(list->item(0)).center();
        for (QWidget *target : {static_cast<QWidget *>(button), list->viewport()}) {
            const QPoint at = target == button ? button->rect().center() : inRow;
            QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
            QApplication::sendEvent(target, &help);
            QTRY_COMPARE(QToolTip::text(), literalToolTip(text));
            // Hidden, and waited for, so the second target's check cannot read the first one's
            // tip.
            QToolTip::hideText();
            QTRY_VERIFY(!QToolTip::isVisible());
        }
    }

    // A pushed page puts the focus in its first input, not on its back arrow.
    void shownPageFocusesItsFirstInput()
    {
        showRoot();
        auto *page = new Page;
        // The button comes before the line edit, so the focus must pass over it, and the second
        // line edit shows that the first input wins.
        auto *button = new QPushButton(QStringLiteral("Help"));
        auto *first = new QLineEdit;
        page->bodyLayout()->addWidget(button);
        page->bodyLayout()->addWidget(first);
        page->bodyLayout()->addWidget(new QLineEdit);
        auto result = resultOf(_root->navigator()->push(page));
        QTRY_COMPARE(QApplication::focusWidget(), first);
    }

    // Escape belongs to an open dropdown list first: the list closes, the page stays.
    void escapeClosesAnOpenListBeforeThePage()
    {
        showRoot();
        auto *page = new Page;
        auto *combo = dropdown(false).widget;
        page->bodyLayout()->addWidget(combo);
        auto result = resultOf(_root->navigator()->push(page));
        auto *list = static_cast<QComboBox *>(combo)->view();
        static_cast<QComboBox *>(combo)->showPopup();
        QTRY_VERIFY(list->isVisible());

        // Sent to the popup's own list, which must close without the page seeing the key.
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());
        QVERIFY(!result->has_value());
        QVERIFY(page->isVisible());

        // With the list closed, the same key on the dropdown now reaches the page and closes it,
        // which completes the push.
        QTest::keyClick(combo, Qt::Key_Escape);
        QTRY_VERIFY(result->has_value());
    }

    // Escape hides a shown result list and goes no further; with the list hidden it closes the page.
    void escapeDismissesAShownListFirst()
    {
        showRoot();
        auto *page = new Page;
        auto *input = new QLineEdit;
        auto *results = new QLabel(QStringLiteral("results"));
        page->bodyLayout()->addWidget(input);
        page->bodyLayout()->addWidget(results);
        // Escape in the line edit now hides the results label while it is shown.
        dismissOnEscape(results, {input});
        auto result = resultOf(_root->navigator()->push(page));
        QTRY_COMPARE(QApplication::focusWidget(), input);

        QTest::keyClick(input, Qt::Key_Escape);
        QVERIFY(results->isHidden());
        QVERIFY(!result->has_value());
        // With the results already hidden, the second Escape passes on and closes the page.
        QTest::keyClick(input, Qt::Key_Escape);
        QTRY_VERIFY(result->has_value());
    }

    void tabStaysInsideItsScope_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::newRow("tab") << true;
        QTest::newRow("back tab") << false;
    }
    void tabStaysInsideItsScope()
    {
        QFETCH(bool, forward);
        QWidget window;
        auto *outside = new QLineEdit(&window);
        auto *scope = new QWidget(&window);
        auto *first = new QPushButton(QStringLiteral("One"), scope);
        // The outside line edit comes first in the window, so a plain Tab from the last button or
        // a Back Tab from the first would leave the scope.
        auto *last = new QPushButton(QStringLiteral("Two"), scope);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(outside);
        layout->addWidget(scope);
        auto *inner = new QVBoxLayout(scope);
        inner->addWidget(first);
        inner->addWidget(last);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget *start = forward ? last : first;
        start->setFocus();
        QTRY_VERIFY(start->hasFocus());
        // From either end the focus wraps to the other end instead of reaching the outside line
        // edit.
        QVERIFY(moveFocusWithin(scope, forward));
        QCOMPARE(QApplication::focusWidget(), forward ? first : last);
    }

    // A widget shown at the bottom of a form, below the visible part, is scrolled into view once
    // the layouts have placed it.
    void shownWidgetIsScrolledIntoView()
    {
        QScrollArea area;
        auto *form = new QWidget;
        auto *layout = new QVBoxLayout(form);
        // 700 pixels of space put the 150-pixel label well below the visible part of the 400-pixel
        // area.
        layout->addSpacing(700);
        auto *late = new QLabel(QStringLiteral("late"));
        late->setFixedHeight(150);
        // Hidden at first, so the layout places it only after it is shown.
        late->hide();
        layout->addWidget(late);
        area.setWidget(form);
        area.setWidgetResizable(true);
        area.resize(300, 400);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));

        late->show();
        // Called straight after show, before the layouts have placed the label, so the scroll has
        // to wait for them; QTRY gives it that time.
        scrollIntoView(late);
        const auto inView = [&] {
            const QRect placed(late->mapTo(area.viewport(), QPoint(0, 0)), late->size());
            return area.viewport()->rect().contains(placed);
        };
        QTRY_VERIFY(inView());
    }

private:
    void showRoot()
    {
        _root = std::make_unique<RootView>();
        auto *home = new Page;
        _root->setHome(home);
        _root->resize(480, 640);
        _root->show();
        // Page tests check keyboard focus, which needs the window active, not only exposed.
        QVERIFY(QTest::qWaitForWindowActive(_root.get()));
    }

    std::unique_ptr<RootView> _root;
};

QTEST_MAIN(TestDesktopManners)
#include "test_desktop_manners.moc"
