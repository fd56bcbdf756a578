/*
 * Tests how the animal form shows, edits and saves the values of a breed's custom fields. Before
 * each test, init builds a fresh environment with two breeds, their field rows and Bella's five
 * values; cleanup drops the form and then the environment. A test opens an OpenedForm for Bella or
 * for a new animal, drives its widgets by object name or label, presses Save, and reads
 * CustomFieldValues back with SQL. StatementLog records the statements sent from its creation on,
 * so a test can check which ran and in what order. WorkerHold makes requests wait until release(),
 * so a test can act while a load or a save is pending.
 */
#include "support/register_fixture.h"

#include "pages/animal_form/custom_field_inputs.h"
#include "support/statement_log.h"
#include "support/worker_hold.h"
#include "toolkit/date_field.h"
#include "toolkit/labeled_input.h"

#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace kinlark;
using namespace kinlark::testing;

// The custom field inputs of the animal form, with a fixture of two breeds: Angus with one field
// of every type and Hereford with one text field, and Bella, an Angus with a value for each field
// (and a value left over for Hereford's field).
class TestAnimalCustomFields : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void valuesLoadForTheAnimalsBreed();
    void breedWithoutFieldsShowsNoSection();
    void fieldNameIsShownAsTyped();
    void saveTrimsWritesAndDeletes();
    void dateRoundTrip();
    void textThatIsNoDateIsKept();
    void valueThatIsNoLongerAnOptionIsKept();
    void twoSavesLeaveOneRowPerValue();
    void newAnimalsValuesAreWrittenWithItsNewId();
    void failedValueWriteIsReported();

    void pickingTheShownBreedChangesNothing();
    void noBreedClearsABreedThatIsGone();
    void pickingAnotherBreedEmptiesInputsAndDeletesNothing();
    void saveAfterBreedChangeDeletesOldValuesFirst_data();
    void saveAfterBreedChangeDeletesOldValuesFirst();
    void failedDeletionAfterBreedChangeIsReported();
    void choosingTheStoredBreedAgainKeepsItsValues();
    void breedChosenLastWinsWhenLoadsOverlap();
    void saveTakesTheInputsAtThePress();
    void formClosedWhileSaving_data();
    void formClosedWhileSaving();

private:
    void open(std::optional<Id> animal);
    // Found through OpenedForm::byName under the object name "Breed".
    QComboBox *breedDropdown() const { return _opened->byName<QComboBox>(QStringLiteral("Breed")); }
    // setCurrentIndex alone never emits QComboBox::activated, which Qt sends only for a user's
    // pick, so pickBreed emits it itself to act like a click.
    void pickBreed(const QString &name);
    // Picks a breed whose fields are then loaded, and waits for them.
    void pickBreedAndWait(const QString &name);
    // Returns once the database has answered every request issued so far.
    void waitForWorker();
    // Null-safe only while the form exists; the helper dereferences _opened->form without a check.
    CustomFieldInputs *inputsPart() const { return _opened->form->findChild<CustomFieldInputs *>(); }
    // Null once the form has closed.
    QWidget *slot() const
    {
        return _opened->form ? _opened->form->findChild<QWidget *>(QStringLiteral("breedDetailsSlot")) : nullptr;
    }
    // False both when the slot is hidden and when the form has closed.
    bool slotShown() const { return slot() && slot()->isVisible(); }
    // Labels of every LabeledInput in the slot, in findChildren order; empty once the form has
    // closed.
    QStringList inputLabels() const;
    template <typename Widget>
    Widget *input(const QString &label) const
    {
        return _opened->byName<Widget>(label);
    }
    // Finds the date field whose own accessible name or line edit's accessible name equals the
    // label; null when none matches or the form has closed.
    DateField *dateInput(const QString &label) const;
    // Clicks every push button whose text is "Save Animal".
    void save();
    // The animal's values by field name; fields without a row are absent.
    QMap<QString, QString> storedValues(Id animal);
    // Clicks the field's line edit and waits for a date picker dialog to appear.
    QDialog *openPicker(DateField *field);

    // Owns the database and the services the form is built from.
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<OpenedForm> _opened;
    // Row ids filled by init; _horns is the id of Hereford's only field.
    Id _angus = 0, _hereford = 0, _bella = 0, _horns = 0;
};

void TestAnimalCustomFields::init()
{
    _env = std::make_unique<TestEnvironment>();
    // Returns the id of the inserted row, kept for the value rows below.
    auto insert = [this](const QString &sql, const Values &arguments) { return _env->insert(sql, arguments); };
    _angus = insert(QStringLiteral("INSERT INTO Breeds (name) VALUES ('Angus')"), {});
    _hereford = insert(QStringLiteral("INSERT INTO Breeds (name) VALUES ('Hereford')"), {});
    const QString field = QStringLiteral("INSERT INTO CustomFields (breedId, fieldName, fieldType, dropdownOptions, "
                                         "displayOrder) VALUES (?, ?, ?, ?, ?)");
    // Inserted out of order: the inputs follow displayOrder.
    const Id coat =
        insert(field, {_angus, QStringLiteral("Coat"), QStringLiteral("dropdown"), QStringLiteral("Black|White"), 3});
    // With displayOrder Coat 3, Colour 0, Weight 1, Born 2, the inputs read Colour, Weight, Born,
    // Coat, though Coat was inserted first.
    const Id colour = insert(field, {_angus, QStringLiteral("Colour"), QStringLiteral("text"), Value(), 0});
    const Id weight = insert(field, {_angus, QStringLiteral("Weight"), QStringLiteral("number"), Value(), 1});
    const Id born = insert(field, {_angus, QStringLiteral("Born"), QStringLiteral("date"), Value(), 2});
    _horns = insert(field, {_hereford, QStringLiteral("Horns"), QStringLiteral("text"), Value(), 0});
    // Bella is female, born 2020-05-06, and stored with Angus as her breed.
    _bella = insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"),
                             QStringLiteral("2020-05-06T00:00:00.000"), Value(), _angus);
    const QString value =
        QStringLiteral("INSERT INTO CustomFieldValues (animalId, customFieldId, value) VALUES (?, ?, ?)");
    // Each value is stored as text, whatever the field's type; dates as yyyy-MM-dd.
    insert(value, {_bella, colour, QStringLiteral("black")});
    insert(value, {_bella, weight, QStringLiteral("500")});
    insert(value, {_bella, born, QStringLiteral("2021-04-23")});
    insert(value, {_bella, coat, QStringLiteral("White")});
    // A value for Hereford's field on an Angus animal; tests check that Angus saves leave it
    // alone.
    insert(value, {_bella, _horns, QStringLiteral("long")});
}

void TestAnimalCustomFields::cleanup()
{
    // The form was built from _env->services(), so it is destroyed before the environment.
    _opened.reset();
    _env.reset();
}

void TestAnimalCustomFields::open(std::optional<Id> animal)
{
    // The form gets the animal as read back from the database, or no animal for a new one.
    _opened = std::make_unique<OpenedForm>(_env->services(),
                                           animal ? std::optional(_env->storedAnimal(*animal)) : std::nullopt);
    // Loading the breeds includes the chosen breed's fields with the animal's values.
    QVERIFY(_opened->loaded());
}

void TestAnimalCustomFields::pickBreed(const QString &name)
{
    // findText gives -1 for a name not in the list, which fails the check below.
    const int index = breedDropdown()->findText(name);
    QVERIFY(index >= 0);
    breedDropdown()->setCurrentIndex(index);
    emit breedDropdown()->activated(index);
}

void TestAnimalCustomFields::pickBreedAndWait(const QString &name)
{
    // The spy is made before the pick, so a load that finishes at once is still counted.
    QSignalSpy loads(inputsPart(), &CustomFieldInputs::loadFinished);
    pickBreed(name);
    // QTRY_COMPARE runs the event loop until the count reaches 1 or its timeout runs out.
    QTRY_COMPARE(loads.count(), 1);
}

void TestAnimalCustomFields::waitForWorker()
{
    _env->query(QStringLiteral("SELECT 1"));
}

QStringList TestAnimalCustomFields::inputLabels() const
{
    QStringList labels;
    if (!slot())
        return labels;
    for (LabeledInput *field : slot()->findChildren<LabeledInput *>())
        labels.append(field->label());
    return labels;
}

DateField *TestAnimalCustomFields::dateInput(const QString &label) const
{
    if (!slot())
        return nullptr;
    for (DateField *field : slot()->findChildren<DateField *>()) {
        // The name may sit on the DateField itself or on its inner line edit, so both are tried.
        if (field->accessibleName() == label || field->lineEdit()->accessibleName() == label)
            return field;
    }
    return nullptr;
}

void TestAnimalCustomFields::save()
{
    for (QPushButton *button : _opened->form->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Save Animal"))
            button->click();
    }
}

QMap<QString, QString> TestAnimalCustomFields::storedValues(Id animal)
{
    QMap<QString, QString> values;
    // The join turns each value's customFieldId into the field's name, the key of the returned
    // map.
    const Rows rows =
        _env->query(QStringLiteral("SELECT f.fieldName AS name, v.value AS value FROM CustomFieldValues v "
                                   "JOIN CustomFields f ON f.id = v.customFieldId WHERE v.animalId = ?"),
                    {animal});
    for (const Row &row : rows)
        values.insert(std::get<QString>(row.value(u"name")), std::get<QString>(row.value(u"value")));
    return values;
}

QDialog *TestAnimalCustomFields::openPicker(DateField *field)
{
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    QDialog *picker = nullptr;
    // QTRY_VERIFY returns from the enclosing function on failure, and a bare return cannot stand
    // in a function returning a pointer, so the macro runs inside a void lambda.
    [&] { QTRY_VERIFY((picker = openDatePicker())); }();
    return picker;
}

namespace {

// Exactly the five rows inserted by init, Hereford's leftover included; used as the unchanged
// state.
const QMap<QString, QString> bellasValues{
    {QStringLiteral("Colour"), QStringLiteral("black")},    {QStringLiteral("Weight"), QStringLiteral("500")},
    {QStringLiteral("Born"), QStringLiteral("2021-04-23")}, {QStringLiteral("Coat"), QStringLiteral("White")},
    {QStringLiteral("Horns"), QStringLiteral("long")},
};

} // namespace

void TestAnimalCustomFields::valuesLoadForTheAnimalsBreed()
{
    open(_bella);
    QTRY_VERIFY(slotShown());
    // The first QLabel found under the slot is the section's heading.
    QCOMPARE(slot()->findChild<QLabel *>()->text(), QStringLiteral("Breed Details"));
    QCOMPARE(inputLabels(), (QStringList{"Colour", "Weight", "Born", "Coat"}));
    QCOMPARE(input<QLineEdit>(QStringLiteral("Colour"))->text(), QStringLiteral("black"));
    QLineEdit *weight = input<QLineEdit>(QStringLiteral("Weight"));
    QCOMPARE(weight->text(), QStringLiteral("500"));
    // A number field only hints at digits to the input method; without a validator, text like
    // "about 500" is still accepted.
    QVERIFY(weight->inputMethodHints() & Qt::ImhFormattedNumbersOnly);
    QVERIFY(!weight->validator()); // any text is accepted
    // The stored "2021-04-23" is shown in month/day/year form.
    QCOMPARE(dateInput(QStringLiteral("Born"))->displayText(), QStringLiteral("04/23/2021"));
    auto *coat = input<QComboBox>(QStringLiteral("Coat"));
    QCOMPARE(coat->currentText(), QStringLiteral("White"));
    QStringList entries;
    for (int i = 0; i < coat->count(); ++i)
        entries << coat->itemText(i);
    // The entries are the "Select..." placeholder followed by the options split at "|".
    QCOMPARE(entries, (QStringList{"Select...", "Black", "White"}));
}

void TestAnimalCustomFields::breedWithoutFieldsShowsNoSection()
{
    // Dexter has no field rows, so choosing it leaves nothing to show.
    _env->exec(QStringLiteral("INSERT INTO Breeds (name) VALUES ('Dexter')"));
    open(_bella);
    QTRY_VERIFY(slotShown());
    pickBreedAndWait(QStringLiteral("Dexter"));
    QVERIFY(!slot()->isVisible());
    QVERIFY(inputLabels().isEmpty());
}

// A field named with "&" shows it on the form as typed: the label (which has the input as its
// buddy) does not turn it into a shortcut mark, and takes no Alt shortcut.
void TestAnimalCustomFields::fieldNameIsShownAsTyped()
{
    // displayOrder 4 places this field after Coat, the last of Angus's fields.
    _env->exec(QStringLiteral("INSERT INTO CustomFields (breedId, fieldName, fieldType, displayOrder) "
                              "VALUES (?, 'Colour & Markings', 'text', 4)"),
               {_angus});
    open(_bella);
    QTRY_VERIFY(slotShown());
    QVERIFY(inputLabels().contains(QStringLiteral("Colour & Markings")));
    auto *input = _opened->byName<QLineEdit>(QStringLiteral("Colour & Markings"));
    QVERIFY(input);
    LabeledInput *field = nullptr;
    for (LabeledInput *candidate : slot()->findChildren<LabeledInput *>())
        if (candidate->input() == input)
            field = candidate;
    QVERIFY(field);
    auto *label = field->findChild<QLabel *>(QStringLiteral("fieldLabel"));
    QCOMPARE(label->buddy(), input);
    // An empty mnemonic means the "&" was escaped rather than read as a shortcut mark.
    QVERIFY(QKeySequence::mnemonic(label->text()).isEmpty());
    QCOMPARE(field->label(), QStringLiteral("Colour & Markings"));
}

void TestAnimalCustomFields::saveTrimsWritesAndDeletes()
{
    open(_bella);
    // Saved trimmed, as "dark brown"; the whitespace-only Weight below counts as empty.
    input<QLineEdit>(QStringLiteral("Colour"))->setText(QStringLiteral("  dark brown \t"));
    input<QLineEdit>(QStringLiteral("Weight"))->setText(QStringLiteral("   "));
    auto *coat = input<QComboBox>(QStringLiteral("Coat"));
    // Going back to the placeholder clears the dropdown's value.
    coat->setCurrentIndex(coat->findText(QStringLiteral("Select...")));
    save();
    QTRY_VERIFY(_opened->closed);
    QCOMPARE(_opened->window.messageTexts(), QStringList{QStringLiteral("Animal saved successfully")});

    // Spaces only and "Select..." delete the rows; Hereford's value is not Angus's to touch.
    QMap<QString, QString> expected = bellasValues;
    expected[QStringLiteral("Colour")] = QStringLiteral("dark brown");
    expected.remove(QStringLiteral("Weight"));
    expected.remove(QStringLiteral("Coat"));
    QCOMPARE(storedValues(_bella), expected);
}

void TestAnimalCustomFields::dateRoundTrip()
{
    open(_bella);
    DateField *born = dateInput(QStringLiteral("Born"));
    QDialog *picker = openPicker(born);
    auto *calendar = picker->findChild<QCalendarWidget *>();
    // The picker opens on the stored date and limits choices to 1900 through 2100.
    QCOMPARE(calendar->selectedDate(), QDate(2021, 4, 23));
    QCOMPARE(calendar->minimumDate(), QDate(1900, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
    confirmDate(picker, QDate(1999, 3, 5));
    QTRY_COMPARE(born->displayText(), QStringLiteral("03/05/1999"));
    save();
    QTRY_VERIFY(_opened->closed);
    // The date picked as 5 March 1999 is stored as "1999-03-05".
    QCOMPARE(storedValues(_bella).value(QStringLiteral("Born")), QStringLiteral("1999-03-05"));
}

void TestAnimalCustomFields::textThatIsNoDateIsKept()
{
    // Bella's Born value becomes text that does not parse as a date.
    _env->exec(QStringLiteral("UPDATE CustomFieldValues SET value = 'next spring' WHERE value = '2021-04-23'"));
    open(_bella);
    DateField *born = dateInput(QStringLiteral("Born"));
    QCOMPARE(born->displayText(), QStringLiteral("Click to select"));
    QDialog *picker = openPicker(born);
    // With no parsable date, the picker starts on today's date.
    QCOMPARE(picker->findChild<QCalendarWidget *>()->selectedDate(), QDate::currentDate());
    // Cancelling the picker leaves the field's underlying text untouched, so the save writes it
    // back unchanged.
    picker->reject();
    QTRY_VERIFY(!openDatePicker());
    save();
    QTRY_VERIFY(_opened->closed);
    QCOMPARE(storedValues(_bella).value(QStringLiteral("Born")), QStringLiteral("next spring"));
}

void TestAnimalCustomFields::valueThatIsNoLongerAnOptionIsKept()
{
    // "Roan" is not among the options Black and White, yet the dropdown still shows it.
    _env->exec(QStringLiteral("UPDATE CustomFieldValues SET value = 'Roan' WHERE value = 'White'"));
    open(_bella);
    auto *coat = input<QComboBox>(QStringLiteral("Coat"));
    QCOMPARE(coat->currentText(), QStringLiteral("Roan"));
    save();
    QTRY_VERIFY(_opened->closed);
    QCOMPARE(storedValues(_bella).value(QStringLiteral("Coat")), QStringLiteral("Roan"));

    // Reopening and choosing a listed option replaces the stale value.
    open(_bella);
    coat = input<QComboBox>(QStringLiteral("Coat"));
    coat->setCurrentIndex(coat->findText(QStringLiteral("Black")));
    save();
    QTRY_VERIFY(_opened->closed);
    QCOMPARE(storedValues(_bella).value(QStringLiteral("Coat")), QStringLiteral("Black"));
}

void TestAnimalCustomFields::twoSavesLeaveOneRowPerValue()
{
    // Each round opens Bella, saves unchanged, and waits for the form to close.
    for (int round = 0; round < 2; ++round) {
        open(_bella);
        save();
        QTRY_VERIFY(_opened->closed);
    }
    const Rows rows = _env->query(QStringLiteral("SELECT customFieldId, COUNT(*) AS n FROM CustomFieldValues "
                                                 "WHERE animalId = ? GROUP BY customFieldId"),
                                  {_bella});
    // Five fields hold a value: Angus's four plus Hereford's leftover, each in exactly one row.
    QCOMPARE(rows.size(), std::size_t(5));
    for (const Row &row : rows)
        QCOMPARE(row.value(u"n"), Value(std::int64_t(1)));
    QCOMPARE(storedValues(_bella), bellasValues);
}

void TestAnimalCustomFields::newAnimalsValuesAreWrittenWithItsNewId()
{
    // A new animal starts without a breed, so the slot is hidden.
    open(std::nullopt);
    QVERIFY(!slot()->isVisible());
    // The test types a name, chooses a sex and picks a birth date before the breed.
    QTest::keyClicks(_opened->byName<QLineEdit>(QStringLiteral("Name *")), QStringLiteral("Calf"));
    for (auto *button : _opened->form->findChildren<QRadioButton *>()) {
        if (button->text() == QLatin1String("Male"))
            button->click();
    }
    DateField *birth = _opened->form->findChild<DateField *>(QStringLiteral("dateOfBirthField"));
    QTest::mouseClick(birth->lineEdit(), Qt::LeftButton);
    QDialog *picker = nullptr;
    QTRY_VERIFY((picker = openDatePicker()));
    confirmDate(picker, QDate(2024, 2, 1));
    QTRY_COMPARE(birth->date(), std::optional<QDate>(QDate(2024, 2, 1)));

    // Not pickBreedAndWait: the inputs' part may not exist until a breed is chosen, so the slot is
    // awaited instead.
    pickBreed(QStringLiteral("Angus"));
    QTRY_VERIFY(slotShown());
    QCOMPARE(input<QLineEdit>(QStringLiteral("Colour"))->text(), QString());
    input<QLineEdit>(QStringLiteral("Colour"))->setText(QStringLiteral("red"));
    save();
    // On failure, prints the window's messages joined with "|".
    QTRY_VERIFY2(_opened->closed, qPrintable(_opened->window.messageTexts().join(QLatin1Char('|'))));
    const Rows animals = _env->query(QStringLiteral("SELECT id FROM Animals WHERE name = 'Calf'"));
    QCOMPARE(animals.size(), std::size_t(1));
    // The calf's id is only known after the save, so it is read back by name.
    const Id calf = std::get<std::int64_t>(animals[0].value(u"id"));
    QCOMPARE(storedValues(calf), (QMap<QString, QString>{{QStringLiteral("Colour"), QStringLiteral("red")}}));
}

void TestAnimalCustomFields::failedValueWriteIsReported()
{
    // Every insert into CustomFieldValues now aborts with the message "injected".
    _env->exec(QStringLiteral("CREATE TRIGGER injected_failure BEFORE INSERT ON CustomFieldValues "
                              "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    open(_bella);
    save();
    QTRY_COMPARE(_opened->window.messageTexts(), QStringList{QStringLiteral("Error saving animal: injected")});
    // After the failure the form stays open and Bella's values are as before.
    QVERIFY(!_opened->closed);
    QCOMPARE(storedValues(_bella), bellasValues);
}

void TestAnimalCustomFields::pickingTheShownBreedChangesNothing()
{
    open(_bella);
    // QPointer becomes null if the input is deleted, which a reload of the inputs would do.
    QPointer<QLineEdit> colour = input<QLineEdit>(QStringLiteral("Colour"));
    colour->setText(QStringLiteral("typed"));
    // Started after opening, so only statements caused by the pick are logged.
    StatementLog log(_env->database());
    pickBreed(QStringLiteral("Angus"));
    waitForWorker();
    // No statement naming a CustomField table was sent: picking the breed already shown loads
    // nothing.
    QVERIFY(log.statements().filter(QStringLiteral("CustomField")).isEmpty());
    QCOMPARE(colour->text(), QStringLiteral("typed")); // the same input, not a reloaded one

    // backRequested closes the form without saving, as Cancel does.
    _opened->form->backRequested(); // Cancel
    QTRY_VERIFY(_opened->closed);
    QCOMPARE(storedValues(_bella), bellasValues);
}

// "No Breed" is shown for a breed that no longer exists. Saved untouched, the breed is written
// back; choosing "No Breed" clears it (and with it the animal's values).
void TestAnimalCustomFields::noBreedClearsABreedThatIsGone()
{
    // No breed has id 99, so the dropdown has no entry for Bella's breed.
    _env->exec(QStringLiteral("UPDATE Animals SET breedId = 99 WHERE id = ?"), {_bella});
    open(_bella);
    QCOMPARE(breedDropdown()->currentText(), QStringLiteral("No Breed"));
    QVERIFY(!slot()->isVisible());
    save();
    QTRY_VERIFY(_opened->closed);
    // Saving without touching the dropdown writes 99 back unchanged, and the values stay.
    QCOMPARE(_env->storedAnimal(_bella).breedId, OptionalId(99));
    QCOMPARE(storedValues(_bella), bellasValues);

    open(_bella);
    // Choosing "No Breed" explicitly clears the breed and deletes all of Bella's values, Horns
    // included.
    pickBreed(QStringLiteral("No Breed"));
    save();
    QTRY_VERIFY(_opened->closed);
    QCOMPARE(_env->storedAnimal(_bella).breedId, OptionalId());
    QCOMPARE(storedValues(_bella), (QMap<QString, QString>()));
}

void TestAnimalCustomFields::pickingAnotherBreedEmptiesInputsAndDeletesNothing()
{
    open(_bella);
    pickBreed(QStringLiteral("Hereford"));
    // Waits until Hereford's one input replaces Angus's four.
    QTRY_COMPARE(inputLabels(), QStringList{QStringLiteral("Horns")});
    // The leftover "long" is an earlier value, not shown for the newly chosen breed.
    QCOMPARE(input<QLineEdit>(QStringLiteral("Horns"))->text(), QString());
    QCOMPARE(storedValues(_bella), bellasValues);

    _opened->form->backRequested(); // Cancel keeps every stored value
    QTRY_VERIFY(_opened->closed);
    QCOMPARE(storedValues(_bella), bellasValues);
    // Cancel after the pick also leaves Bella's breed as Angus.
    QCOMPARE(_env->storedAnimal(_bella).breedId, OptionalId(_angus));
}

void TestAnimalCustomFields::saveAfterBreedChangeDeletesOldValuesFirst_data()
{
    QTest::addColumn<QString>("breed");
    QTest::addColumn<QString>("horns");
    // " short " is stored trimmed as "short"; with no text the Horns row is not written.
    QTest::newRow("another breed") << QStringLiteral("Hereford") << QStringLiteral(" short ");
    QTest::newRow("another breed, left empty") << QStringLiteral("Hereford") << QString();
    QTest::newRow("no breed") << QStringLiteral("No Breed") << QString();
}

void TestAnimalCustomFields::saveAfterBreedChangeDeletesOldValuesFirst()
{
    QFETCH(QString, breed);
    QFETCH(QString, horns);
    open(_bella);
    pickBreedAndWait(breed);
    // "No Breed" has no Horns input, so its row leaves the text empty and touches none.
    if (!horns.isEmpty())
        input<QLineEdit>(QStringLiteral("Horns"))->setText(horns);
    // Started after the pick, so the log holds only the save's statements.
    StatementLog log(_env->database());
    save();
    QTRY_VERIFY(_opened->closed);

    const QStringList valueStatements = log.statements().filter(QStringLiteral("CustomFieldValues"));
    QVERIFY(!valueStatements.isEmpty());
    // The deletion of every old value comes before any write of the new breed's values.
    QCOMPARE(valueStatements.first(), QStringLiteral("DELETE FROM \"CustomFieldValues\" WHERE animalId = ?"));
    const QMap<QString, QString> expected =
        horns.isEmpty() ? QMap<QString, QString>() : QMap<QString, QString>{{QStringLiteral("Horns"), horns.trimmed()}};
    QCOMPARE(storedValues(_bella), expected);
    // The animal's breed is Hereford, or none for the "No Breed" row.
    QCOMPARE(_env->storedAnimal(_bella).breedId,
             breed == QLatin1String("No Breed") ? OptionalId() : OptionalId(_hereford));
}

void TestAnimalCustomFields::failedDeletionAfterBreedChangeIsReported()
{
    // Now the deletion, not the insert, aborts.
    _env->exec(QStringLiteral("CREATE TRIGGER injected_failure BEFORE DELETE ON CustomFieldValues "
                              "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    open(_bella);
    pickBreedAndWait(QStringLiteral("Hereford"));
    save();
    QTRY_COMPARE(_opened->window.messageTexts(), QStringList{QStringLiteral("Error saving animal: injected")});
    QVERIFY(!_opened->closed);
    // The breed's update went back with the deletion.
    QCOMPARE(storedValues(_bella), bellasValues);
    QCOMPARE(_env->storedAnimal(_bella).breedId, OptionalId(_angus));

    // Once the deletion goes through, the next save finishes the change.
    _env->exec(QStringLiteral("DROP TRIGGER injected_failure"));
    // The form stayed open with Hereford's input, so a second save can be tried.
    input<QLineEdit>(QStringLiteral("Horns"))->setText(QStringLiteral("short"));
    save();
    QTRY_VERIFY(_opened->closed);
    QCOMPARE(storedValues(_bella), (QMap<QString, QString>{{QStringLiteral("Horns"), QStringLiteral("short")}}));
}

void TestAnimalCustomFields::choosingTheStoredBreedAgainKeepsItsValues()
{
    open(_bella);
    pickBreedAndWait(QStringLiteral("Hereford"));
    pickBreedAndWait(QStringLiteral("Angus"));
    QCOMPARE(input<QLineEdit>(QStringLiteral("Colour"))->text(), QStringLiteral("black"));
    StatementLog log(_env->database());
    save();
    QTRY_VERIFY(_opened->closed);
    QVERIFY(!log.statements().contains(QStringLiteral("DELETE FROM \"CustomFieldValues\" WHERE animalId = ?")));
    QCOMPARE(storedValues(_bella), bellasValues);
}

// Of two loads under way, only the one of the breed chosen last counts: the earlier answer is not
// shown even when the later load fails.
void TestAnimalCustomFields::breedChosenLastWinsWhenLoadsOverlap()
{
    open(_bella);
    // Hereford's fields are loaded once before the unreadable row is added.
    pickBreedAndWait(QStringLiteral("Hereford"));
    // A field row of Hereford's that cannot be read (a blob as its options): its next load fails.
    _env->exec(QStringLiteral("INSERT INTO CustomFields (breedId, fieldName, fieldType, dropdownOptions) "
                              "VALUES (?, 'Bad', 'dropdown', X'00')"),
               {_hereford});
    QSignalSpy loads(inputsPart(), &CustomFieldInputs::loadFinished);
    // Holding the worker makes both picks' loads wait and then run back to back.
    auto held = std::make_unique<WorkerHold>(_env->database());
    pickBreed(QStringLiteral("Angus"));
    pickBreed(QStringLiteral("Hereford"));
    held->release();
    // Waits until a load is reported finished.
    QTRY_COMPARE(loads.count(), 1);
    // Angus's fields are not shown even though its load succeeded; the error is the only message.
    QCOMPARE(inputLabels(), QStringList());
    QCOMPARE(_opened->window.messages->count(), 1);
    QVERIFY2(_opened->window.messageTexts().at(0).startsWith(QLatin1String("Error loading custom fields: ")),
             qPrintable(_opened->window.messageTexts().at(0)));
}

// The record and every value are written as they were when Save was pressed, even when the inputs
// change while the write waits for the database.
void TestAnimalCustomFields::saveTakesTheInputsAtThePress()
{
    open(_bella);
    input<QLineEdit>(QStringLiteral("Colour"))->setText(QStringLiteral("brown"));
    // The save's request waits behind the hold while the inputs change below.
    auto held = std::make_unique<WorkerHold>(_env->database());
    save();
    // These edits, including the name change, come after the press and must not reach the
    // database.
    input<QLineEdit>(QStringLiteral("Colour"))->setText(QStringLiteral("later"));
    input<QLineEdit>(QStringLiteral("Weight"))->setText(QString());
    _opened->byName<QLineEdit>(QStringLiteral("Name *"))->setText(QStringLiteral("Later"));
    held->release();
    QTRY_VERIFY(_opened->closed);
    QMap<QString, QString> expected = bellasValues;
    expected[QStringLiteral("Colour")] = QStringLiteral("brown");
    QCOMPARE(storedValues(_bella), expected);
    // The name typed after the press was not written.
    QCOMPARE(_env->storedAnimal(_bella).name, QStringLiteral("Bella"));
}

void TestAnimalCustomFields::formClosedWhileSaving_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("the write goes through") << false;
    QTest::newRow("the write is refused") << true;
}

// A form closed while its save waits for the database: the write is kept whole or dropped whole,
// and nothing is shown or done for the closed form afterwards.
void TestAnimalCustomFields::formClosedWhileSaving()
{
    QFETCH(bool, refused);
    // Only an insert of the value "short" aborts, so the refused case fails on the Horns write
    // alone.
    if (refused)
        _env->exec(QStringLiteral("CREATE TRIGGER injected_failure BEFORE INSERT ON CustomFieldValues "
                                  "WHEN NEW.value = 'short' BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    open(_bella);
    pickBreedAndWait(QStringLiteral("Hereford"));
    input<QLineEdit>(QStringLiteral("Horns"))->setText(QStringLiteral("short"));
    auto held = std::make_unique<WorkerHold>(_env->database());
    save();
    // The form closes while its save still waits behind the hold.
    _opened->form->backRequested();
    // form is tracked by a pointer that becomes null once the widget is gone.
    QTRY_VERIFY(_opened->form.isNull());
    // Messages counted after the close, so any later message would show up as a difference.
    const int messagesBefore = int(_opened->window.messages->count());
    held->release();
    waitForWorker();
    // Delivers the database's answers to the closed form, which must ignore them.
    deliverArrivedAnswers();

    // The closed form reports no result, whether the write succeeded or was refused.
    QCOMPARE(_opened->result, std::nullopt);
    QCOMPARE(int(_opened->window.messages->count()), messagesBefore);
    if (refused) {
        // Refused: Bella's breed update is rolled back with the failed insert, leaving Angus and
        // every old value.
        QCOMPARE(_env->storedAnimal(_bella).breedId, OptionalId(_angus));
        QCOMPARE(storedValues(_bella), bellasValues);
    } else {
        QCOMPARE(_env->storedAnimal(_bella).breedId, OptionalId(_hereford));
        QCOMPARE(storedValues(_bella), (QMap<QString, QString>{{QStringLiteral("Horns"), QStringLiteral("short")}}));
    }
}

// Runs each private slot as a test, with init before and cleanup after every one.
QTEST_MAIN(TestAnimalCustomFields)
#include "test_animal_custom_fields.moc"
