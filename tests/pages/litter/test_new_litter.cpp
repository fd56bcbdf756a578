/*
 * Drives the new-litter screen through its widgets and checks what reaches the Animals table. Each
 * slot gets a fresh environment with Rex, Bella (a Beagle) and Max, then builds a NewLitter. The
 * screen is either reached from the Animals screen's action or pushed straight onto a bare root
 * page's navigator. Helpers choose parents by typing into a picker's lookup, pick a date through
 * the date dialog, and fill offspring rows. The slots then compare the messages shown, the per-row
 * name errors and the stored rows. The keyboard walk also counts every key sent through press() to
 * pin how many presses a six-pup litter takes.
 */
#include "../animal_form/breeding_register_fixture.h"

#include "pages/animals/animals.h"
#include "pages/litter/new_litter.h"
#include "pages/litter/offspring_row.h"
#include "pages/parts/parent_lookup.h"
#include "pages/parts/parent_picker.h"
#include "support/injected_failure.h"
#include "support/screen_driver.h"
#include "support/worker_hold.h"
#include "toolkit/date_field.h"
#include "toolkit/message_line.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>

using namespace kinlark;
using namespace kinlark::testing;

// Parents Rex (male, 2018) and Bella (female, 2017, a Beagle); Max, a male of no breed.
class TestNewLitter : public QObject
{
    Q_OBJECT

private:
    // Destroyed last in cleanup; the window's pages were built from its services, so it must
    // outlive them.
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<RegisterRows> _rows;
    std::unique_ptr<ShownRoot> _window;
    // Id of the Beagle breed inserted in init and given to Bella; the keyboard walk expects each
    // pup to inherit it.
    Id _beagle = 0;
    // Key presses beyond the names and the parents' search text.
    int _presses = 0;

    // The page on top of the navigator, if it is a NewLitter; null when the stack is empty or the
    // litter has been closed, which is how the slots tell that a save closed the screen.
    NewLitter *topLitter() const
    {
        const QList<Page *> pages = _window->root->navigator()->pages();
        return pages.isEmpty() ? nullptr : qobject_cast<NewLitter *>(pages.last());
    }
    NewLitter *pushLitter(NewLitter *litter)
    {
        // Pushing onto the root's navigator shows the litter screen without going through the
        // Animals screen.
        _window->root->navigator()->push(litter);
        return litter;
    }
    // A key pressed on the focused widget (or on `target`, the widget that has the focus inside a
    // dialog of its own).
    void press(Qt::Key key, QWidget *target = nullptr)
    {
        // Counted before the click, so a press that fails still counts toward the total that
        // keyboardOnlyLitterOfSix pins.
        ++_presses;
        QTest::keyClick(target ? target : QApplication::focusWidget(), key);
    }
    // Types the search text into the focused lookup and chooses the first result with Down and Return.
    void chooseByKeyboard(ParentPicker *picker, const QString &typed)
    {
        // The lookup searches once per typed character, so "Re" must produce two searchFinished
        // signals before the result list can be trusted.
        QSignalSpy searches(picker->lookup(), &ParentLookup::searchFinished);
        // Sent with keyClicks, not press(), so the search text stays out of _presses.
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTRY_COMPARE(searches.count(), typed.size());
        QVERIFY(picker->lookup()->resultList()->isVisible());
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        // The list closing shows the choice was taken, not just highlighted.
        QTRY_VERIFY(!picker->lookup()->resultList()->isVisible());
    }
    // Types the search text into the lookup and clicks the first result.
    static void chooseByClick(ParentPicker *picker, const QString &typed)
    {
        QSignalSpy searches(picker->lookup(), &ParentLookup::searchFinished);
        QTest::keyClicks(picker->input(), typed);
        QTRY_COMPARE(searches.count(), typed.size());
        QListWidget *results = picker->lookup()->resultList();
        QVERIFY(results->isVisible());
        // Clicks the centre of the first result's rectangle inside the viewport, since the item
        // itself is not a widget.
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(0)).center());
        QTRY_VERIFY(!results->isVisible());
    }
    void setDate(NewLitter *litter, QDate date)
    {
        // Looked up by object name; every slot that sets a date goes through this field's line
        // edit.
        auto *dateField = litter->findChild<DateField *>(QStringLiteral("litterDateField"));
        QVERIFY(dateField);
        QTest::mouseClick(dateField->lineEdit(), Qt::LeftButton);
        QDialog *picker = nullptr;
        // The dialog opens asynchronously after the click, hence the retry until openDatePicker
        // returns it.
        QTRY_VERIFY((picker = openDatePicker()) != nullptr);
        confirmDate(picker, date);
        // The picker's answer reaches the screen a turn after it closes.
        QTRY_VERIFY(dateField->date() == date);
    }
    void typeNames(NewLitter *litter, const QStringList &names)
    {
        // Assumes the screen starts with exactly one row and adds one more for each name after the
        // first; with an empty list the count check below fails, because that first row stays.
        for (qsizetype i = 1; i < names.size(); ++i)
            litter->findChild<QPushButton *>(QStringLiteral("addOffspringButton"))->click();
        QCOMPARE(litter->rows().size(), std::size_t(names.size()));
        for (qsizetype i = 0; i < names.size(); ++i)
            litter->rows()[std::size_t(i)]->nameInput()->setText(names[i]);
    }
    QPushButton *saveButton(NewLitter *litter) const
    {
        return litter->findChild<QPushButton *>(QStringLiteral("saveLitterButton"));
    }
    // Counts every animal, not just this litter's, so the refusal slots compare it before and
    // after a save.
    int animalCount() const { return int(_env->query(QStringLiteral("SELECT id FROM Animals")).size()); }
    // A parent id of 0 selects the pups stored with no parent on that side, as with the litters
    // saved without a sire or without a dam. Ordering by id gives the rows in the order they were
    // entered.
    Rows litterRows(Id sire, Id dam) const
    {
        return _env->query(QStringLiteral("SELECT name, sex, dateOfBirth, breedId, photoPath FROM Animals WHERE sireId "
                                          "= ? AND damId = ? ORDER BY id"),
                           {sire, dam});
    }

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        _rows = std::make_unique<RegisterRows>(*_env);
        // The breed row comes first so its id can be set on Bella below.
        _beagle = _env->insert(QStringLiteral("INSERT INTO Breeds (name) VALUES ('Beagle')"));
        _rows->add(QStringLiteral("Rex"), QStringLiteral("m"), 2018);
        _rows->add(QStringLiteral("Bella"), QStringLiteral("f"), 2017);
        // Bella's breed is what the litter's breed dropdown is expected to default to once she is
        // chosen as dam.
        _rows->exec(QStringLiteral("UPDATE Animals SET breedId = ? WHERE id = ?"), {_beagle, _rows->id("Bella")},
                    _rows->id("Bella"));
        _rows->add(QStringLiteral("Max"), QStringLiteral("m"), 2019);
        // Reset for each slot, since only the keyboard walk checks the count.
        _presses = 0;
    }
    void cleanup()
    {
        // Reset in the reverse order of creation, so no page outlives the environment it was built
        // from.
        _window.reset();
        _rows.reset();
        _env.reset();
    }

    // From the Animals screen's "More options", a litter of six entered with the keyboard alone;
    // every pup stored with the litter's parents, date and breed (the dam's), and listed.
    void keyboardOnlyLitterOfSix()
    {
        auto *animals = new Animals(_env->services());
        // Watches the Animals screen's fetch: the first run is the initial listing, the second the
        // refresh after the litter closes.
        OperationWatch fetching(animals, QStringLiteral("fetchAnimals"));
        _window = std::make_unique<ShownRoot>(animals);
        QVERIFY(fetching.waitFor(1));
        // The litter entry is an action reached from "More options", so it is found by object name
        // and triggered rather than clicked.
        auto *entry = animals->findChild<QAction *>(QStringLiteral("addLitterAction"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Add litter\u2026"));
        entry->trigger();
        NewLitter *litter = nullptr;
        QTRY_VERIFY((litter = topLitter()) != nullptr);
        QCOMPARE(litter->title(), QStringLiteral("New Litter"));
        QCOMPARE(litter->rows().size(), std::size_t(1));
        // The screen puts the focus in the sire's lookup itself; the rest of the walk relies on
        // that starting point.
        QTRY_COMPARE(QApplication::focusWidget(), litter->sirePicker()->input());

        chooseByKeyboard(litter->sirePicker(), QStringLiteral("Re"));
        // Choosing the sire moves the focus on to the dam's lookup without a Tab.
        QTRY_COMPARE(QApplication::focusWidget(), litter->damPicker()->input());
        chooseByKeyboard(litter->damPicker(), QStringLiteral("Bel"));
        auto *dateField = litter->findChild<DateField *>(QStringLiteral("litterDateField"));
        QTRY_COMPARE(QApplication::focusWidget(), dateField->lineEdit());
        // Return on the date's line edit opens the date dialog, which is why no Tab or click is
        // needed here.
        press(Qt::Key_Return);
        QDialog *picker = nullptr;
        QTRY_VERIFY((picker = openDatePicker()) != nullptr);
        // The calendar's day grid is found by the object name Qt's calendar widget gives it; the
        // arrow and Return keys must go to that grid, since the dialog keeps its own focus.
        auto *days = picker->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(days);
        press(Qt::Key_Left, days); // the day before today
        press(Qt::Key_Return, days);
        // Left from the grid's current day, which is today, gives yesterday.
        const QDate born = QDate::currentDate().addDays(-1);
        QTRY_COMPARE(dateField->date(), std::optional<QDate>(born));
        // The offscreen platform leaves no window active when a dialog closes; a desktop gives the
        // activation back to the window, with its focus where it was.
        QApplication::setActiveWindow(_window->root.get());
        // With the window active again, the focus must be back on the date field, or the Tabs that
        // follow would start from the wrong widget.
        QTRY_COMPARE(QApplication::focusWidget(), dateField->lineEdit());
        auto *breed = litter->findChild<QComboBox *>(QStringLiteral("litterBreedDropdown"));
        // Waited for because the dropdown fills from the database; its Beagle default comes from
        // the dam chosen above.
        QTRY_COMPARE(breed->currentText(), QStringLiteral("Beagle")); // once the breeds are loaded
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), breed);
        // The second Tab lands in the first row's name, which the loop checks before typing.
        press(Qt::Key_Tab);

        const QStringList names{QStringLiteral("Ace"), QStringLiteral("Bo & Co"), QStringLiteral("Cleo"),
                                QStringLiteral("Dax"), QStringLiteral("Ella"),    QStringLiteral("Finn")};
        // "u" stands for a pup whose sex is left as it was; for those rows no Tab or letter key is
        // sent, and the pup is still expected to be stored as "u".
        const QStringList sexes{"m", "m", "f", "m", "f", "u"};
        for (qsizetype i = 0; i < names.size(); ++i) {
            OffspringRow *row = litter->rows()[std::size_t(i)];
            QCOMPARE(QApplication::focusWidget(), row->nameInput());
            // Names go in through keyClicks so they are not counted in _presses.
            QTest::keyClicks(row->nameInput(), names[i]);
            if (sexes[i] != QLatin1String("u")) {
                press(Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), row->sexChoice());
                // A single letter key picks the sex in the focused choice.
                press(sexes[i] == QLatin1String("m") ? Qt::Key_M : Qt::Key_F);
            }
            if (i + 1 < names.size())
                press(Qt::Key_Return); // in the last row: a new row, with the focus in its name
        }
        QCOMPARE(litter->rows().size(), std::size_t(6));
        QSignalSpy closing(litter, &QObject::destroyed);
        // Tabs from Finn's name to the Save button; the cap of 60 presses stops the loop if the
        // focus never gets there.
        while (QApplication::focusWidget() != saveButton(litter) && _presses < 60)
            press(Qt::Key_Tab);
        press(Qt::Key_Space);
        QTRY_COMPARE(closing.count(), 1);
        qInfo("Key presses beyond the names and the search text: %d", _presses);
        // 29 = 4 for the two parent choices + 3 for the date + 2 Tabs past the breed + 10 for the
        // five sexes + 5 Returns + the Tabs to Save + the Space, so exactly 4 Tabs are expected
        // from the last name to the button.
        QCOMPARE(_presses, 29);

        QCOMPARE(_window->messageTexts().last(), QStringLiteral("Litter saved: 6 animals"));
        const Rows stored = litterRows(_rows->id("Rex"), _rows->id("Bella"));
        QCOMPARE(stored.size(), std::size_t(6));
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const Row &row = stored[i];
            // The stored rows come back in entry order, so row i pairs with names[i]; "Bo & Co"
            // must keep its ampersand.
            QVERIFY(row.value(u"name") == Value(names[qsizetype(i)]));
            QVERIFY(row.value(u"sex") == Value(sexes[qsizetype(i)]));
            // The date is stored as the ISO text of a LocalDateTime made from yesterday's date.
            QVERIFY(row.value(u"dateOfBirth") == Value(LocalDateTime::fromDate(born).toIsoString()));
            QVERIFY(row.value(u"breedId") == Value(std::int64_t(_beagle)));
            // No photo was given, so the column must be SQL NULL.
            QVERIFY(isNull(row.value(u"photoPath")));
        }
        // Back on the Animals screen, which lists them.
        QVERIFY(fetching.waitFor(2));
        // The first (and only) list view on the Animals screen; its column 0 holds the names.
        auto *list = animals->findChild<QListView *>();
        QStringList listed;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            listed << list->model()->index(row, 0).data().toString();
        for (const QString &name : names)
            QVERIFY2(listed.contains(name), qPrintable(name));
    }

    // Each row is one input the save must refuse. markedRow is the row expected to show besideRow
    // as its name error, and -1 means no row shows one. An empty message means nothing may appear
    // on the message line.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("withDate");
        QTest::addColumn<bool>("sameParents");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("markedRow");
        QTest::addColumn<QString>("besideRow");

        // The empty second name is marked in its own row only; no message appears.
        QTest::newRow("a row without a name")
            << QStringList{"Ace", ""} << true << false << QString() << 1 << QStringLiteral("Name is required");
        QTest::newRow("no date of birth") << QStringList{"Ace"} << false << false
                                          << QStringLiteral("Please select a date of birth") << -1 << QString();
        QTest::newRow("the same animal as sire and dam")
            << QStringList{"Ace"} << true << true << QStringLiteral("The same animal cannot be sire and dam") << -1
            << QString();
        // The second "Ace" (row 2) carries the error, and the same sentence appears on the message
        // line; the first "Ace" stays unmarked.
        QTest::newRow("two offspring of one name")
            << QStringList{"Ace", "Bo", "Ace"} << true << false << QStringLiteral("Two offspring are named Ace") << 2
            << QStringLiteral("Two offspring are named Ace");
    }
    void refusals()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, withDate);
        QFETCH(bool, sameParents);
        QFETCH(QString, message);
        QFETCH(int, markedRow);
        QFETCH(QString, besideRow);

        // A bare root page is enough here; the litter screen is pushed on top of it.
        _window = std::make_unique<ShownRoot>(new Page);
        // Max put in the dam's place (as a form whose sex was changed to female could), then
        // chosen as the sire too.
        NewLitter *litter = pushLitter(
            sameParents ? new NewLitter(_env->services(), std::nullopt, LitterParent{_rows->id("Max"), "Max", {}})
                        : new NewLitter(_env->services()));
        if (sameParents) {
            // Max is chosen by clicking here, making him sire as well as dam.
            chooseByClick(litter->sirePicker(), QStringLiteral("Max"));
        }
        // Only this case leaves the date empty; every other refusal must fail for its own reason.
        if (withDate)
            setDate(litter, QDate(2024, 5, 17));
        typeNames(litter, names);
        const int before = animalCount();
        // Counts the runs of the save operation, which must stay at zero: the refusal happens
        // before any write starts.
        OperationWatch saving(litter, QStringLiteral("saveLitter"));
        saveButton(litter)->click();
        if (message.isEmpty())
            QVERIFY(_window->messageTexts().isEmpty());
        else
            QTRY_COMPARE(_window->messageTexts(), QStringList{message});
        // Every other row must have an empty name error, so one bad row marks only itself.
        for (int row = 0; row < names.size(); ++row)
            QCOMPARE(litter->rows()[std::size_t(row)]->nameError(), row == markedRow ? besideRow : QString());
        QCOMPARE(saving.runs(), 0);
        QCOMPARE(animalCount(), before);
        // A refused save leaves the screen open on top.
        QCOMPARE(topLitter(), litter);
    }

    // The warnings about the parents show as on the form and never block: a dam born after the
    // litter, no sire at all (stored as 0).
    void warningsDoNotBlockAndAParentMayBeUnknown()
    {
        // No sire is chosen in this slot, so the pup is stored with sireId 0.
        _window = std::make_unique<ShownRoot>(new Page);
        NewLitter *litter = pushLitter(new NewLitter(_env->services()));
        // A date in 2016, before Bella's 2017 birth, so choosing her as dam raises the warning.
        setDate(litter, QDate(2016, 3, 1));
        chooseByClick(litter->damPicker(), QStringLiteral("Bel"));
        // The warning appears after the choice has been handled, hence the retry.
        QTRY_COMPARE(litter->damPicker()->warnings(), QStringList{QStringLiteral("Bella was born after the litter")});
        QVERIFY(litter->damPicker()->warningLine()->isVisible());
        // The same warning is set as the input's accessible description, so screen readers hear it
        // too.
        QCOMPARE(litter->damPicker()->input()->accessibleDescription(),
                 QStringLiteral("Bella was born after the litter"));
        typeNames(litter, {QStringLiteral("Ace")});
        QSignalSpy closing(litter, &QObject::destroyed);
        // The screen closing shows the warning did not block the save.
        saveButton(litter)->click();
        QTRY_COMPARE(closing.count(), 1);
        QCOMPARE(litterRows(0, _rows->id("Bella")).size(), std::size_t(1));
    }

    // Names of 255 characters, non-Latin names, "&" kept as typed; fifty offspring in one write.
    void unusualNamesAndAFiftyLitter()
    {
        _window = std::make_unique<ShownRoot>(new Page);
        // The single parent given is the sire; the dam stays unknown, so the pups are read back
        // with damId 0.
        NewLitter *litter = pushLitter(new NewLitter(_env->services(), LitterParent{_rows->id("Rex"), "Rex", {}}));
        setDate(litter, QDate(2024, 5, 17));
        QStringList names{QString(255, QLatin1Char('x')), QStringLiteral("小白"), QStringLiteral("Ёжик"),
                          QStringLiteral("A & B")};
        // Fills the list up to 50 with "Pup 4" to "Pup 49".
        for (int i = names.size(); i < 50; ++i)
            names << QStringLiteral("Pup %1").arg(i);
        typeNames(litter, names);
        saveButton(litter)->click();
        // The litter leaving the navigator shows the save finished.
        QTRY_VERIFY(topLitter() == nullptr);
        QCOMPARE(_window->messageTexts().last(), QStringLiteral("Litter saved: 50 animals"));
        const Rows stored = litterRows(_rows->id("Rex"), 0);
        QCOMPARE(stored.size(), std::size_t(50));
        // Only the four unusual names are compared; the other 46 are covered by the count of 50.
        for (int i = 0; i < 4; ++i)
            QVERIFY(stored[std::size_t(i)].value(u"name") == Value(names[i]));
    }

    // Enter in a row that is not the last moves on; "Remove" takes a row away, never the last one.
    void rowsAddedAndRemoved()
    {
        _window = std::make_unique<ShownRoot>(new Page);
        // An active window is needed for setFocus and focusWidget to report the row's input.
        QVERIFY(QTest::qWaitForWindowActive(_window->root.get()));
        NewLitter *litter = pushLitter(new NewLitter(_env->services()));
        typeNames(litter, {QStringLiteral("Ace"), QStringLiteral("Bo"), QStringLiteral("Cleo")});
        litter->rows()[0]->nameInput()->setFocus();
        QTest::keyClick(litter->rows()[0]->nameInput(), Qt::Key_Return);
        // Return in the first of three rows only moves the focus; the row count stays at 3.
        QCOMPARE(QApplication::focusWidget(), litter->rows()[1]->nameInput());
        QCOMPARE(litter->rows().size(), std::size_t(3));
        // Removes Bo, so Cleo moves up to row 1.
        litter->rows()[1]->removeButton()->click();
        QCOMPARE(litter->rows().size(), std::size_t(2));
        QCOMPARE(litter->rows()[1]->name(), QStringLiteral("Cleo"));
        litter->rows()[0]->removeButton()->click();
        // With Cleo the only row left, this click leaves one row and clears its name.
        litter->rows()[0]->removeButton()->click();
        QCOMPARE(litter->rows().size(), std::size_t(1));
        QCOMPARE(litter->rows()[0]->name(), QString());
    }

    // Closed while the write waits: the whole litter is written (one job), no message is shown.
    // A second press while saving is ignored: one litter, not two.
    void closedWhileSavingAndPressedTwice()
    {
        _window = std::make_unique<ShownRoot>(new Page);
        NewLitter *litter = pushLitter(new NewLitter(_env->services(), LitterParent{_rows->id("Rex"), "Rex", {}}));
        setDate(litter, QDate(2024, 5, 17));
        typeNames(litter, {QStringLiteral("Ace"), QStringLiteral("Bo"), QStringLiteral("Cleo")});
        // Lets the slot see the screen being destroyed without touching a dangling pointer.
        QPointer<NewLitter> guard(litter);
        {
            // Holds the database worker so the save stays queued while the screen is clicked again
            // and closed.
            WorkerHold hold(_env->database());
            saveButton(litter)->click();
            // The second click comes while the first save is still waiting; the count of 3 rows
            // below shows it added nothing.
            saveButton(litter)->click();
            // Closed before the held write can run.
            _window->root->navigator()->pop(litter);
            // Released inside the block so the hold is gone before the slot waits for the results.
            hold.release();
        }
        QTRY_VERIFY(!guard);
        // All three pups are written even though their screen is gone.
        QTRY_COMPARE(litterRows(_rows->id("Rex"), 0).size(), std::size_t(3));
        // Hands over any answers that have already arrived, so a message from the finished save
        // would be on the message line by now if one were shown.
        deliverArrivedAnswers();
        QVERIFY(_window->messageTexts().isEmpty());
    }

    // A database that refuses the write: the clear message of the other forms, nothing written.
    void refusedWrite()
    {
        _window = std::make_unique<ShownRoot>(new Page);
        NewLitter *litter = pushLitter(new NewLitter(_env->services()));
        setDate(litter, QDate(2024, 5, 17));
        typeNames(litter, {QStringLiteral("Ace"), QStringLiteral("Bo")});
        // Only the insert of "Bo" fails; Ace comes first in the same litter.
        injectFailure(*_env, QStringLiteral("BEFORE INSERT ON Animals WHEN NEW.name = 'Bo'"));
        const int before = animalCount();
        OperationWatch saving(litter, QStringLiteral("saveLitter"));
        saveButton(litter)->click();
        // Waits for the one save run to finish before reading the message.
        QVERIFY(saving.waitFor(1));
        QCOMPARE(_window->messageTexts(), QStringList{QStringLiteral("Error saving litter: injected")});
        // Ace is not left behind either: the count is unchanged, so the litter is written as a
        // whole or not at all.
        QCOMPARE(animalCount(), before);
        QCOMPARE(topLitter(), litter);
    }
};

QTEST_MAIN(TestNewLitter)
#include "test_new_litter.moc"
