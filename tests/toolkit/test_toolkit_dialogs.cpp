/*
 * Tests the toolkit's asynchronous dialogs: the confirm dialog, execAsync and the date picker.
 * Each test starts a dialog through a call whose outcome resultOf captures, then finds the dialog
 * among the top-level widgets by its object name. It drives the dialog with simulated clicks or
 * keys, or by closing or deleting it, then waits with QTRY_VERIFY until the result is filled and
 * checks its value. init shows a fresh parent before every test, and cleanup destroys it and
 * restores the C locale, so no test inherits another's windows or locale.
 */
#include "support/task_result.h"
#include "toolkit/confirm_dialog.h"
#include "toolkit/date_picker.h"
#include "toolkit/dialogs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

using namespace kinlark;
using kinlark::testing::resultOf;

namespace {

// Returns the first visible top-level widget with this object name, cast to QDialog; gives null
// when none is visible or when the match is not a QDialog.
QDialog *openDialog(const QString &objectName)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

// Each value is one way the confirm dialog can end; each data row picks one.
enum class Answer { Delete, Cancel, Escape, CloseWindow, DestroyDialog, DestroyParent };

} // namespace

class TestToolkitDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        _parent = std::make_unique<QWidget>();
        _parent->resize(400, 300);
        _parent->show();
        // Waits until the parent is really on screen, so dialogs opened on it in the test can be
        // found visible.
        QVERIFY(QTest::qWaitForWindowExposed(_parent.get()));
    }
    void cleanup()
    {
        // Destroying the parent each time also removes any dialog still parented to it; the locale
        // reset undoes the French default set by the language test.
        _parent.reset();
        QLocale::setDefault(QLocale::c());
    }

    // Only clicking Delete confirms; every other way of ending, even destroying the dialog or its
    // parent, must still complete the result, with false.
    void confirmDialogAnswers_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Delete") << Answer::Delete << true;
        QTest::newRow("Cancel") << Answer::Cancel << false;
        QTest::newRow("Escape") << Answer::Escape << false;
        QTest::newRow("window closed") << Answer::CloseWindow << false;
        QTest::newRow("dialog destroyed") << Answer::DestroyDialog << false;
        QTest::newRow("parent destroyed") << Answer::DestroyParent << false;
    }
    void confirmDialogAnswers()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, confirmed);
        auto result =
            resultOf(showConfirmDialog(_parent.get(), QStringLiteral("Delete Breed"), QStringLiteral("Are you sure?")));
        // A QPointer becomes null when the dialog is deleted, so the last check can see it go and
        // the DestroyDialog case does not leave a dangling pointer.
        QPointer<QDialog> dialog = openDialog(QStringLiteral("confirmDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        const auto buttons = dialog->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[0]->text(), QStringLiteral("Cancel"));
        QCOMPARE(buttons[1]->text(), QStringLiteral("Delete"));
        // Checks that Cancel is laid out to the left of Delete.
        QVERIFY(buttons[0]->x() < buttons[1]->x());

        switch (answer) {
        case Answer::Delete:
            QTest::mouseClick(buttons[1], Qt::LeftButton);
            break;
        case Answer::Cancel:
            QTest::mouseClick(buttons[0], Qt::LeftButton);
            break;
        case Answer::Escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        case Answer::CloseWindow:
            dialog->close();
            break;
        case Answer::DestroyDialog:
            delete dialog;
            break;
        case Answer::DestroyParent:
            _parent.reset();
            break;
        }

        // The result may be delivered later through the event loop, so this retries until its
        // timeout rather than checking once.
        QTRY_VERIFY(result->has_value());
        QCOMPARE(result->value(), confirmed);
        QTRY_VERIFY(dialog.isNull()); // no dialog is left behind
    }

    void deleteButtonIsRedAndCancelIsTheDefault()
    {
        auto result = resultOf(showConfirmDialog(_parent.get(), QStringLiteral("t"), QStringLiteral("m")));
        QDialog *dialog = openDialog(QStringLiteral("confirmDialog"));
        QVERIFY(dialog);
        auto *remove = dialog->findChild<QPushButton *>(QStringLiteral("deleteButton"));
        const QColor text = remove->palette().color(QPalette::ButtonText);
        // Accepts any button text whose red is more than twice its blue and green: (200,40,40)
        // passes, (200,120,40) fails since 200 < 240. On failure the colour name is printed.
        QVERIFY2(text.red() > 2 * text.blue() && text.red() > 2 * text.green(), qPrintable(text.name()));

        // Return triggers the default button, so a false result proves Cancel, not Delete, is the
        // default.
        QTest::keyClick(dialog, Qt::Key_Return);
        QTRY_VERIFY(result->has_value());
        QCOMPARE(result->value(), false);
    }

    void execAsyncCompletesWithTheDialogResult()
    {
        auto *dialog = new QDialog(_parent.get());
        auto result = resultOf(execAsync(dialog));
        QVERIFY(dialog->isVisible());
        // Any integer passed to done comes back unchanged as the result; the dialog is hidden but
        // kept, so the test deletes it itself.
        dialog->done(7);
        QTRY_VERIFY(result->has_value());
        QCOMPARE(result->value(), 7);
        QVERIFY(!dialog->isVisible()); // still exists: the caller reads it and deletes it
        delete dialog;
    }

    void datePickerKeepsTheUserWithinItsRange()
    {
        const QDate first(2020, 1, 1), last(2020, 12, 31);
        // The start date 2021-03-01 lies after the range, so the picker should open on 2020-12-31.
        auto result = resultOf(showDatePicker(_parent.get(), QDate(2021, 3, 1), first, last));
        QDialog *dialog = openDialog(QStringLiteral("datePicker"));
        QVERIFY(dialog);
        auto *calendar = dialog->findChild<QCalendarWidget *>();
        QCOMPARE(calendar->selectedDate(), last); // the initial date is clamped
        QCOMPARE(calendar->minimumDate(), first);
        QCOMPARE(calendar->maximumDate(), last);

        auto *days = calendar->findChild<QTableView *>();
        // Moving right from 2020-12-31 would reach 2021, so the selection must not move.
        QTest::keyClick(days, Qt::Key_Right);
        QCOMPARE(calendar->selectedDate(), last);
        calendar->setSelectedDate(first.addDays(3));
        // From 2020-01-04 a week back is 2019-12-28, outside the range, so the selection stops at
        // the first day.
        QTest::keyClick(days, Qt::Key_Up); // a week earlier would be in 2019
        QCOMPARE(calendar->selectedDate(), first);
        calendar->setSelectedDate(QDate(2019, 6, 1));
        QCOMPARE(calendar->selectedDate(), first);

        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(result->has_value());
        // Accepting yields an optional holding the selected date.
        QCOMPARE(result->value(), std::optional<QDate>(first));
    }

    void datePickerCancelledGivesNoDate()
    {
        const QDate first(2000, 1, 1), last(2030, 1, 1);
        auto result = resultOf(showDatePicker(_parent.get(), QDate(2010, 5, 5), first, last));
        QDialog *dialog = openDialog(QStringLiteral("datePicker"));
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(result->has_value());
        // Rejecting completes the result, but with an empty optional.
        QVERIFY(!result->value().has_value());
    }

    void datePickerFollowsTheUsersLanguage()
    {
        QTranslator qtTexts;
        // Loading fails when Qt's French translations are not installed; the month name still
        // comes from QLocale, so only the button text check depends on this.
        const bool translated = qtTexts.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                                             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (translated)
            QCoreApplication::installTranslator(&qtTexts);
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));

        auto result = resultOf(showDatePicker(_parent.get(), QDate(2020, 6, 15), QDate(2000, 1, 1), QDate(2030, 1, 1)));
        QDialog *dialog = openDialog(QStringLiteral("datePicker"));
        QVERIFY(dialog);
        auto *month = dialog->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        QCOMPARE(month->text(), QStringLiteral("juin"));
        if (translated) {
            auto *box = dialog->findChild<QDialogButtonBox *>();
            // The ampersand is a mnemonic marker and is stripped before comparing.
            QCOMPARE(box->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Annuler"));
        }
        // The dialog is ended and awaited before the translator, a local object, is removed.
        dialog->reject();
        QTRY_VERIFY(result->has_value());
        QCoreApplication::removeTranslator(&qtTexts);
        // Skips only after cleanup so the translator is removed either way.
        if (!translated)
            QSKIP("Qt's French translations are not installed; month names checked only");
    }

private:
    std::unique_ptr<QWidget> _parent;
};

// QTEST_MAIN creates the QApplication the widgets need; the moc include is required because the
// Q_OBJECT class lives in this file.
QTEST_MAIN(TestToolkitDialogs)
#include "test_toolkit_dialogs.moc"
