/*
 * Qt Test cases that drive the animal details form through an OpenedForm built on a
 * TestEnvironment's services, then check what the inputs show and which rows the form writes to
 * the Animals table. Every test opens a form with open(), acts on it through widget lookups, and
 * reads the database back through the environment's query and storedAnimal. init gives each test
 * function, and each data row, a fresh environment. cleanup drops the form before the environment,
 * so the form never outlives the services it was built from. chooseDate is the one route a date
 * gets into a form: click the field, confirm in the picker, then wait for the field.
 */
#include "support/register_fixture.h"

#include "support/worker_hold.h"
#include "toolkit/date_field.h"
#include "toolkit/labeled_input.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace kinlark;
using namespace kinlark::testing;

class TestAnimalDetails : public QObject
{
    Q_OBJECT

private:
    // Made fresh by init for every test and data row, and reset last in cleanup.
    std::unique_ptr<TestEnvironment> _env;
    // Null until open() runs; a second open() in one test replaces the previous form.
    std::unique_ptr<OpenedForm> _opened;

    // With no animal the form is for a new one (title "New Animal"); with an animal it edits that
    // record (title "Edit Animal").
    void open(std::optional<Animal> animal = std::nullopt)
    {
        _opened = std::make_unique<OpenedForm>(_env->services(), std::move(animal));
        QVERIFY(_opened->loaded());
    }
    QLineEdit *nameInput() const { return _opened->byName<QLineEdit>(QStringLiteral("Name *")); }
    // Takes whichever LabeledInput findChild meets first; the tests use it only for the name's
    // error text.
    LabeledInput *nameField() const { return _opened->form->findChild<LabeledInput *>(); }
    // Matches the radio button whose text equals label exactly, e.g. "Male", and gives null when
    // no button has that text.
    QRadioButton *sexChoice(const QString &label) const
    {
        for (auto *button : _opened->form->findChildren<QRadioButton *>())
            if (button->text() == label)
                return button;
        return nullptr;
    }
    // Null once the form has closed.
    DateField *dateField() const
    {
        // Looked up by the object name "dateOfBirthField", not by its label.
        return _opened->form ? _opened->form->findChild<DateField *>(QStringLiteral("dateOfBirthField")) : nullptr;
    }
    QComboBox *breedDropdown() const
    {
        return _opened->form ? _opened->byName<QComboBox>(QStringLiteral("Breed")) : nullptr;
    }
    // What the inputs show, none or a null text while the form is not there: for waiting on
    // "present and equal".
    std::optional<QDate> shownBirthDate() const { return dateField() ? dateField()->date() : std::nullopt; }
    QString shownBreed() const { return breedDropdown() ? breedDropdown()->currentText() : QString(); }
    // Gives the first push button whose text matches exactly, or null.
    QPushButton *button(const QString &text) const
    {
        for (auto *button : _opened->form->findChildren<QPushButton *>())
            if (button->text() == text)
                return button;
        return nullptr;
    }
    // The tests expect "Pedigree" only on a form that edits a stored animal.
    QToolButton *titleAction(const QString &tooltip) const { return _opened->byName<QToolButton>(tooltip); }
    // Leaves the field showing exactly date, or fails the calling test.
    void chooseDate(QDate date)
    {
        QTest::mouseClick(dateField()->lineEdit(), Qt::LeftButton);
        QDialog *picker = nullptr;
        // The assignment sits inside the polled condition, so each retry looks for the picker
        // again until openDatePicker gives a dialog.
        QTRY_VERIFY((picker = openDatePicker()));
        confirmDate(picker, date);
        // Polled rather than compared once, so a date that reaches the field after confirmDate
        // returns still counts.
        QTRY_COMPARE(shownBirthDate(), std::optional<QDate>(date));
    }
    // Counts the rows in Animals, whatever their content.
    int animalCount() { return int(_env->query(QStringLiteral("SELECT id FROM Animals")).size()); }

private slots:
    void init() { _env = std::make_unique<TestEnvironment>(); }
    // The form goes first because it was built from the environment's services.
    void cleanup()
    {
        _opened.reset();
        _env.reset();
    }

    // A new form starts with no Pedigree action, no sex chosen, the date placeholder and "No
    // Breed" selected.
    void newFormStartsEmpty()
    {
        open();
        QCOMPARE(_opened->form->title(), QStringLiteral("New Animal"));
        QVERIFY(!titleAction(QStringLiteral("Pedigree")));
        QCOMPARE(nameInput()->text(), QString());
        for (const char *label : {"Unknown", "Male", "Female"})
            QVERIFY(!sexChoice(QString::fromLatin1(label))->isChecked());
        QCOMPARE(dateField()->displayText(), QStringLiteral("Click to select"));
        QCOMPARE(breedDropdown()->currentText(), QStringLiteral("No Breed"));
        // The breed details area is found by object name and must stay hidden while no breed is
        // chosen.
        QVERIFY(!_opened->form->findChild<QWidget *>(QStringLiteral("breedDetailsSlot"))->isVisible());
        QCOMPARE(_opened->byName<QLineEdit>(QStringLiteral("Sire (Father)"))->text(), QString());
        QCOMPARE(_opened->byName<QLineEdit>(QStringLiteral("Dam (Mother)"))->text(), QString());
    }

    // Each row supplies one more valid input, so the first failing check moves along the order
    // name, sex, date of birth.
    void checksRunInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<bool>("withDate");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("message");
        // With nothing filled in, only the name's error appears and no message, even though sex
        // and date are missing too.
        QTest::newRow("nothing") << QString() << QString() << false << QStringLiteral("Name is required") << QString();
        // Sex and date are set, so the name is the only fault; it is reported on the field and not
        // as a message.
        QTest::newRow("only the name missing")
            << QString() << QStringLiteral("Male") << true << QStringLiteral("Name is required") << QString();
        QTest::newRow("name") << QStringLiteral("Rex") << QString() << false << QString()
                              << QStringLiteral("Please select a sex");
        QTest::newRow("name and sex") << QStringLiteral("Rex") << QStringLiteral("Male") << false << QString()
                                      << QStringLiteral("Please select a date of birth");
    }

    // Only the first failing check is reported, and nothing is stored.
    void checksRunInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, sex);
        QFETCH(bool, withDate);
        QFETCH(QString, nameError);
        QFETCH(QString, message);
        open();
        // With an empty name nothing is typed, so the input stays empty.
        QTest::keyClicks(nameInput(), name);
        if (!sex.isEmpty())
            QTest::mouseClick(sexChoice(sex), Qt::LeftButton);
        if (withDate)
            chooseDate(QDate(2021, 3, 4));
        // Typing alone leaves the name error empty; it appears only after a save attempt.
        QCOMPARE(nameField()->errorText(), QString()); // not while typing
        button(QStringLiteral("Save Animal"))->click();
        QCOMPARE(nameField()->errorText(), nameError);
        // An empty expected message means no message at all, not one empty message.
        QCOMPARE(_opened->window.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        // A failed check keeps the form open and writes nothing.
        QVERIFY(!_opened->closed);
        QCOMPARE(animalCount(), 0);
    }

    // Every row must save unchanged, as names() compares the stored column with the typed text.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        // 1,000 copies of 'x', well under the 10,000 characters longNameIsShownCutAndKeptWhole
        // finds an input showing.
        QTest::newRow("1,000 characters") << QString(1000, QLatin1Char('x'));
        QTest::newRow("emoji") << QStringLiteral("Bella \U0001F436\U0001F3C6");
        QTest::newRow("right to left") << QStringLiteral("\u05D1\u05DC\u05D4 \u0628\u064A\u0644\u0627");
        QTest::newRow("quotes") << QStringLiteral("O'Neil \"Rex\"");
        // Stored literally; the single row read back must hold this exact text.
        QTest::newRow("SQL") << QStringLiteral("x'); DROP TABLE Animals; --");
        // Three spaces pass the required-name check, since names() expects them saved as they are.
        QTest::newRow("spaces only") << QStringLiteral("   ");
    }

    // Save pressed, the name corrected and Save pressed again while the first save still runs:
    // the correction is saved right after it into the row the first save made; the form closes
    // once, after the second save, with one message.
    void correctionSavedWhileASaveRunsIsKept()
    {
        open();
        // saving.runs() counts how often the form's "saveAnimal" operation ran; it must reach 2
        // below.
        OperationWatch saving(_opened->form, QStringLiteral("saveAnimal"));
        nameInput()->setText(QStringLiteral("Bella"));
        QTest::mouseClick(sexChoice(QStringLiteral("Female")), Qt::LeftButton);
        chooseDate(QDate(2021, 3, 4));
        {
            // While held exists, the database work queued by both clicks stays pending; leaving
            // the block lets it run.
            WorkerHold held(_env->database());
            button(QStringLiteral("Save Animal"))->click();
            nameInput()->setText(QStringLiteral("Bella Rose"));
            button(QStringLiteral("Save Animal"))->click();
            // Nothing can close the form while the first save is still held.
            QVERIFY(!_opened->closed);
        }
        QTRY_VERIFY(_opened->closed);
        // Two runs show the second click started its own save instead of being dropped.
        QTRY_COMPARE(saving.runs(), 2);
        QCOMPARE(_opened->result, std::optional<QVariant>(QVariant(true)));
        QCOMPARE(_opened->window.messageTexts(), QStringList{QStringLiteral("Animal saved successfully")});
        const Rows rows = _env->query(QStringLiteral("SELECT name FROM Animals"));
        // One row only: the second save went into the row the first one made rather than inserting
        // another.
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(std::get<QString>(rows[0].value(u"name")), QStringLiteral("Bella Rose"));
    }

    // A new animal is inserted whole, without parents, and the form closes with true.
    void names()
    {
        QFETCH(QString, name);
        open();
        nameInput()->setText(name);
        QTest::mouseClick(sexChoice(QStringLiteral("Female")), Qt::LeftButton);
        chooseDate(QDate(2021, 3, 4));
        button(QStringLiteral("Save Animal"))->click();
        QTRY_VERIFY(_opened->closed);
        QCOMPARE(_opened->result, std::optional<QVariant>(QVariant(true)));
        QCOMPARE(_opened->window.messageTexts(), QStringList{QStringLiteral("Animal saved successfully")});

        // A fresh environment makes this the first insert, hence id 1.
        const Rows rows = _env->query(QStringLiteral("SELECT * FROM Animals"));
        QCOMPARE(rows.size(), std::size_t(1));
        // Female is stored as "f", midnight is written out as "T00:00:00.000", no parent is 0, and
        // photo, pedigree and breed are null.
        const Row expected{{QStringLiteral("id"), std::int64_t(1)},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("sex"), QStringLiteral("f")},
                           {QStringLiteral("dateOfBirth"), QStringLiteral("2021-03-04T00:00:00.000")},
                           {QStringLiteral("sireId"), std::int64_t(0)},
                           {QStringLiteral("damId"), std::int64_t(0)},
                           {QStringLiteral("photoPath"), Value()},
                           {QStringLiteral("pedigreePath"), Value()},
                           {QStringLiteral("breedId"), Value()}};
        QVERIFY(rows.front() == expected);
    }

    // Editing shows every stored value and a save writes every column back, also a breed that no
    // longer exists (shown as "No Breed") and a time of day the form does not show.
    void editWritesEveryColumnBack()
    {
        // The only breed, so the dropdown has "No Breed" plus Alpha.
        _env->exec(QStringLiteral("INSERT INTO Breeds (name) VALUES ('Alpha')"));
        // Breed id 99 matches no Breeds row, and the stored time 10:20:30.123456 is more precise
        // than the form shows.
        const Id id = insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"),
                                      QStringLiteral("2021-01-02T10:20:30.123456"), QStringLiteral("/photos/bella.jpg"),
                                      std::int64_t(99), 41, 42);
        _env->exec(QStringLiteral("UPDATE Animals SET pedigreePath = '/pedigrees/bella.pdf' WHERE id = ?"), {id});
        // Snapshot taken before editing; the expected record is built from it below.
        const Animal before = _env->storedAnimal(id);

        open(before);
        QCOMPARE(_opened->form->title(), QStringLiteral("Edit Animal"));
        QVERIFY(titleAction(QStringLiteral("Pedigree")));
        QCOMPARE(nameInput()->text(), QStringLiteral("Bella"));
        QVERIFY(sexChoice(QStringLiteral("Female"))->isChecked());
        // Month first: 2021-01-02 shows as 01/02/2021, without the time of day.
        QCOMPARE(dateField()->displayText(), QStringLiteral("01/02/2021"));
        QCOMPARE(breedDropdown()->count(), 2);
        // Breed 99 is not among the entries, so the dropdown falls back to "No Breed"; the stored
        // id must still survive the save.
        QCOMPARE(breedDropdown()->currentText(), QStringLiteral("No Breed"));

        // Typed after the loaded text, giving "Bella II".
        QTest::keyClicks(nameInput(), QStringLiteral(" II"));
        QTest::mouseClick(sexChoice(QStringLiteral("Unknown")), Qt::LeftButton);
        button(QStringLiteral("Save Animal"))->click();
        QTRY_VERIFY(_opened->closed);
        QCOMPARE(_opened->result, std::optional<QVariant>(QVariant(true)));

        Animal expected = before;
        expected.name = QStringLiteral("Bella II");
        expected.sex = QStringLiteral("u");
        const Animal after = _env->storedAnimal(id);
        // Column counts are compared first, so a column gained or lost shows up as a count before
        // the full comparison.
        QCOMPARE(after.toMap().columns().size(), expected.toMap().columns().size());
        // Apart from name and sex, every column must come back as it was, including the time, the
        // photo and pedigree paths and breed 99.
        QVERIFY(after.toMap() == expected.toMap());
        QCOMPARE(animalCount(), 1);
    }

    void breedsSortedByCodeUnit()
    {
        // Inserted out of order, so only sorting can give the expected list.
        for (const char *name : {"beta", "Zed", "Alpha", "alpha"})
            _env->exec(QStringLiteral("INSERT INTO Breeds (name) VALUES (?)"), {QString::fromLatin1(name)});
        open();
        QStringList entries;
        for (int i = 0; i < breedDropdown()->count(); ++i)
            entries << breedDropdown()->itemText(i);
        // Sorted by UTF-16 code unit: 'Z' (0x5A) precedes 'a' (0x61), so "Zed" comes before
        // "alpha"; "No Breed" stays first.
        QCOMPARE(entries, (QStringList{"No Breed", "Alpha", "Zed", "alpha", "beta"}));
        // A new animal starts on "No Breed".
        QCOMPARE(breedDropdown()->currentIndex(), 0);
    }

    // The dropdown shows the animal's breed once the breeds are loaded; choosing another one
    // is saved with the animal.
    void breedChoiceIsSaved()
    {
        // In a fresh table Alpha becomes id 1 and Beta id 2; the animal below is stored with breed
        // 1.
        _env->exec(QStringLiteral("INSERT INTO Breeds (name) VALUES ('Alpha'), ('Beta')"));
        const Id id = insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"), QStringLiteral("2021-01-02"),
                                      Value(), std::int64_t(1));
        open(_env->storedAnimal(id));
        // Polled, because the dropdown shows the animal's breed only after the breeds have loaded.
        QTRY_COMPARE(shownBreed(), QStringLiteral("Alpha"));
        // setCurrentIndex does not emit activated, the signal for a user's choice, so the test
        // emits it itself.
        breedDropdown()->setCurrentIndex(2);
        emit breedDropdown()->activated(2);
        button(QStringLiteral("Save Animal"))->click();
        QTRY_VERIFY(_opened->closed);
        // Index 2 is Beta after "No Breed" and Alpha, so id 2 is stored.
        QCOMPARE(_env->storedAnimal(id).breedId, OptionalId(2));
    }

    void breedsThatCannotBeReadAreReported()
    {
        // Without the table, loading the breeds fails and SQLite's own text ends up in the
        // message.
        _env->exec(QStringLiteral("DROP TABLE Breeds"));
        open();
        QTRY_COMPARE(_opened->window.messageTexts(),
                     QStringList{QStringLiteral("Error loading breeds: no such table: Breeds")});
        // Only the "No Breed" entry remains.
        QCOMPARE(breedDropdown()->count(), 1);
        QCOMPARE(breedDropdown()->currentText(), QStringLiteral("No Breed"));
    }

    void failedSave_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("trigger");
        // The trigger fires on the statement each case issues: INSERT for a new animal, UPDATE for
        // an edit.
        QTest::newRow("insert") << false << QStringLiteral("INSERT");
        QTest::newRow("update") << true << QStringLiteral("UPDATE");
    }

    // A refused write is reported with SQLite's message and leaves the form open as it was.
    void failedSave()
    {
        QFETCH(bool, editing);
        QFETCH(QString, trigger);
        std::optional<Animal> animal;
        if (editing)
            animal = _env->storedAnimal(insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f")));
        // RAISE(ABORT) in a BEFORE trigger makes SQLite refuse the statement with "refused by
        // test" before anything is written.
        _env->exec(QStringLiteral(
                       "CREATE TRIGGER refuse BEFORE %1 ON Animals BEGIN SELECT RAISE(ABORT, 'refused by test'); END")
                       .arg(trigger));
        open(animal);
        nameInput()->setText(QStringLiteral("Rex"));
        QTest::mouseClick(sexChoice(QStringLiteral("Male")), Qt::LeftButton);
        // Only a new form needs a date picked; the edited animal brings its stored one.
        if (!editing)
            chooseDate(QDate(2022, 2, 2));
        button(QStringLiteral("Save Animal"))->click();
        QTRY_COMPARE(_opened->window.messageTexts(),
                     QStringList{QStringLiteral("Error saving animal: refused by test")});
        QVERIFY(!_opened->closed);
        // The title, name and sex show the form kept its state after the error.
        QCOMPARE(_opened->form->title(), editing ? QStringLiteral("Edit Animal") : QStringLiteral("New Animal"));
        QCOMPARE(nameInput()->text(), QStringLiteral("Rex"));
        QVERIFY(sexChoice(QStringLiteral("Male"))->isChecked());

        // Once the cause is gone, the same form saves.
        _env->exec(QStringLiteral("DROP TRIGGER refuse"));
        button(QStringLiteral("Save Animal"))->click();
        QTRY_VERIFY(_opened->closed);
        // Exactly one row either way: the edit updated the existing row and the new form inserted
        // the first one.
        QCOMPARE(animalCount(), 1);
        QCOMPARE(_env->query(QStringLiteral("SELECT name FROM Animals")).front().value(u"name"),
                 Value(QStringLiteral("Rex")));
    }

    void closingWithoutSaving_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << QStringLiteral("cancel");
        QTest::newRow("back") << QStringLiteral("back");
        QTest::newRow("Escape") << QStringLiteral("escape");
    }

    void closingWithoutSaving()
    {
        QFETCH(QString, how);
        // The stored name "Bella" must survive, whichever way the form is closed.
        const Id id = insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"));
        open(_env->storedAnimal(id));
        nameInput()->setText(QStringLiteral("Changed"));
        if (how == QLatin1String("cancel")) {
            QTest::mouseClick(button(QStringLiteral("Cancel")), Qt::LeftButton);
        } else if (how == QLatin1String("back")) {
            QToolButton *back = nullptr;
            // Takes the last visible tool button whose accessible name contains "Back", in any
            // case.
            for (auto *candidate : _opened->form->findChildren<QToolButton *>())
                if (candidate->isVisible()
                    && candidate->accessibleName().contains(QLatin1String("Back"), Qt::CaseInsensitive))
                    back = candidate;
            QVERIFY(back);
            QTest::mouseClick(back, Qt::LeftButton);
        } else {
            // The window is made active, and that is awaited, before Escape is sent to the focused
            // name input.
            _opened->window.root->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(_opened->window.root.get()));
            nameInput()->setFocus();
            QTest::keyClick(nameInput(), Qt::Key_Escape);
        }
        QTRY_VERIFY(_opened->closed);
        // Closing without saving gives no result, unlike the true a save gives.
        QCOMPARE(_opened->result, std::nullopt);
        QCOMPARE(_env->storedAnimal(id).name, QStringLiteral("Bella"));
    }

    // A name of any length in the register (another program may have written one) opens cut to
    // what an input can edit at once, and a save that leaves the name alone keeps it whole; typing
    // in the input makes its text the name.
    void longNameIsShownCutAndKeptWhole()
    {
        // "Start " plus 1 << 20 = 1,048,576 x's, 1,048,582 characters in all.
        const QString name = QStringLiteral("Start ") + QString(1 << 20, QLatin1Char('x'));
        const Id id = insertAnimalRow(*_env, name, QStringLiteral("f"), QStringLiteral("2021-01-02T00:00:00.000"));
        open(_env->storedAnimal(id));
        const QString shown = nameInput()->text();
        // 10,000 characters of the name plus the ellipsis U+2026 checked below.
        QCOMPARE(shown.size(), 10001);
        QVERIFY(shown.startsWith(QStringLiteral("Start xxx")));
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // Only the sex changes, so the save must write back the stored name, not the cut one.
        QTest::mouseClick(sexChoice(QStringLiteral("Unknown")), Qt::LeftButton);
        button(QStringLiteral("Save Animal"))->click();
        QTRY_VERIFY(_opened->closed);
        // QVERIFY on == reports no values on failure, so the megabyte-long strings are not
        // printed.
        QVERIFY(_env->storedAnimal(id).name == name);
        QCOMPARE(_env->storedAnimal(id).sex, QStringLiteral("u"));

        open(_env->storedAnimal(id));
        // Moves the cursor to the end without selecting, so the typing below appends.
        nameInput()->end(false);
        QTest::keyClicks(nameInput(), QStringLiteral(" II"));
        button(QStringLiteral("Save Animal"))->click();
        QTRY_VERIFY(_opened->closed);
        // Once typed into, the input's text becomes the name: 10,001 characters, ellipsis
        // included, plus " II".
        QCOMPARE(_env->storedAnimal(id).name, shown + QStringLiteral(" II"));
    }

    void dateOfBirthRange()
    {
        open();
        // Clicking the field's line edit opens the picker.
        QTest::mouseClick(dateField()->lineEdit(), Qt::LeftButton);
        QDialog *picker = nullptr;
        QTRY_VERIFY((picker = openDatePicker()));
        auto *calendar = picker->findChild<QCalendarWidget *>();
        // Dates run from 2000-01-01 to 2100-01-01, and a form with no date preselects today.
        QCOMPARE(calendar->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
        QCOMPARE(calendar->selectedDate(), QDate::currentDate());
        // Cancelling the picker leaves the field at its placeholder.
        picker->reject();
        QTRY_VERIFY(!openDatePicker());
        QCOMPARE(dateField()->displayText(), QStringLiteral("Click to select"));

        // The lowest allowed date can be chosen.
        chooseDate(QDate(2000, 1, 1));
        QCOMPARE(dateField()->displayText(), QStringLiteral("01/01/2000"));
    }
};

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT class lives in
// this .cpp file.
QTEST_MAIN(TestAnimalDetails)
#include "test_animal_details.moc"
