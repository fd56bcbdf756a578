/*
 * Tests the breed form BreedDetails: saving a new or stored breed, and adding, editing and
 * deleting the breed's custom fields through a dialog and a list of cards. showForm puts the form
 * as home of a RootView with a MessageLog. For a stored breed it waits for the first
 * loadCustomFields run. Helpers find inputs by accessible name and dialogs by object name. Tests
 * read rows back through the environment's query and the messages from the log. They force
 * failures with SQL triggers and make saves wait by holding the environment's database with a
 * WorkerHold for a scope, so presses pile up.
 */
#include "pages/breed_form/breed_details.h"
#include "support/injected_failure.h"
#include "support/operation_watch.h"
#include "support/screen_driver.h"
#include "support/test_environment.h"
#include "support/worker_hold.h"
#include "toolkit/labeled_input.h"
#include "toolkit/record_row.h"
#include "toolkit/root_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace kinlark;
using namespace kinlark::testing;

class TestBreedDetails : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newBreedGetsCustomFieldsSectionAfterFirstSave();
    void blankNameIsRefused_data();
    void blankNameIsRefused();
    void duplicateNameLeavesFormAsItWas_data();
    void duplicateNameLeavesFormAsItWas();
    void blankFieldNameKeepsDialogOpen();
    void dropdownOptionsAreOnePerLineTrimmed();
    void dropdownWithOnlyBlankLinesHasNoOptions();
    void typeChangeDropsOptionsOnSaveButKeepsThemWhileEditing();
    void cardShowsTypeAndPedigreeMark_data();
    void cardShowsTypeAndPedigreeMark();
    void displayOrderIsCountOfFieldsAndKeptOnEdit();
    void deletingFieldRemovesItsValues();
    void failedFieldSaveKeepsDialogOpen();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void unreadableFieldIsReported();
    void repeatedSavePressesStoreOneRow();
    void correctionSavedWhileASaveRunsIsKept();

private:
    void showForm(std::optional<Breed> breed = std::nullopt);
    Breed storedBreed(const QString &name);
    Id insert(const QString &sql, const Values &arguments);
    Rows query(const QString &sql, const Values &arguments = {}) { return _env->query(sql, arguments); }
    QLineEdit *nameInput() const;
    LabeledInput *nameField() const;
    void pressSaveBreed();
    QDialog *openFieldDialog(RecordRow *card = nullptr);
    void fillFieldDialog(QDialog *dialog, const QString &name, const QString &type, const QString &options = {},
                         bool includeInPedigree = false);
    void addField(const QString &name, const QString &type, const QString &options = {}, bool include = false);
    RecordRow *card(const QString &name) const;
    // The subtitle of the card `name`; a null text while there is no such card (the list is being
    // rebuilt), so that a wait compares "present and equal".
    QString cardSubtitle(const QString &name) const;
    QStringList cardTitles() const;

    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<RootView> _root;
    // A QPointer, so it reads as null once the form is destroyed along with the root.
    QPointer<BreedDetails> _form;
    // Built on the root view; it collects the texts of messages the form posts.
    std::unique_ptr<MessageLog> _messages;
};

void TestBreedDetails::init()
{
    _env = std::make_unique<TestEnvironment>();
}

// The log goes before the root it was built on, and the root before the environment whose database
// the form used.
void TestBreedDetails::cleanup()
{
    _messages.reset();
    _root.reset();
    _env.reset();
}

// The watch is made before the form is shown so the first field load is counted. A new breed has
// no id, so no load is waited for. A failed QTRY here returns only from this helper, and the test
// goes on to run after it.
void TestBreedDetails::showForm(std::optional<Breed> breed)
{
    _root = std::make_unique<RootView>();
    _messages = std::make_unique<MessageLog>(_root.get());
    _form = new BreedDetails(std::move(breed));
    OperationWatch loading(_form, QStringLiteral("loadCustomFields"));
    _root->setHome(_form);
    _root->resize(480, 800);
    _root->show();
    if (_form->breedId()) {
        QTRY_COMPARE(loading.runs(), 1);
        QVERIFY(!_form->isLoadingFields());
    }
}

Id TestBreedDetails::insert(const QString &sql, const Values &arguments)
{
    return _env->insert(sql, arguments);
}

// Stores only the name and returns a Breed with just name and id set.
Breed TestBreedDetails::storedBreed(const QString &name)
{
    Breed breed;
    breed.name = name;
    breed.id = insert(QStringLiteral("INSERT INTO Breeds (name) VALUES (?)"), {name});
    return breed;
}

// The accessible name carries the " *" required marker.
QLineEdit *TestBreedDetails::nameInput() const
{
    return findByAccessibleName<QLineEdit>(_form, QStringLiteral("Breed Name *"));
}

// Finds the LabeledInput that wraps the name input, so its errorText can be read; null if none
// wraps it.
LabeledInput *TestBreedDetails::nameField() const
{
    for (LabeledInput *field : _form->findChildren<LabeledInput *>()) {
        if (field->input() == nameInput())
            return field;
    }
    return nullptr;
}

void TestBreedDetails::pressSaveBreed()
{
    QTest::mouseClick(findButton(_form, QStringLiteral("Save Breed")), Qt::LeftButton);
}

QDialog *TestBreedDetails::openFieldDialog(RecordRow *card)
{
    // A card is clicked at the fixed point (20, 10) inside it to edit its field. Without a card,
    // the Add Custom Field button opens a blank dialog.
    if (card)
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 10));
    else
        QTest::mouseClick(findByAccessibleName<QToolButton>(_form, QStringLiteral("Add Custom Field")), Qt::LeftButton);
    QDialog *dialog = nullptr;
    // QTRY_VERIFY expands to a plain return on failure, which cannot compile in a function
    // returning a pointer. The lambda gives it a void scope. On timeout dialog stays null.
    [&] { QTRY_VERIFY(dialog = visibleDialog(QStringLiteral("customFieldDialog"))); }();
    return dialog;
}

void TestBreedDetails::fillFieldDialog(QDialog *dialog, const QString &name, const QString &type,
                                       const QString &options, bool includeInPedigree)
{
    findByAccessibleName<QLineEdit>(dialog, QStringLiteral("Field Name *"))->setText(name);
    auto *typeInput = findByAccessibleName<QComboBox>(dialog, QStringLiteral("Field Type"));
    // The type is chosen by its display text. findText gives -1 for an unknown text, which leaves
    // the combo box with no selection.
    typeInput->setCurrentIndex(typeInput->findText(type));
    // Options are set only when given, so an empty argument leaves whatever the dialog already
    // shows.
    if (!options.isEmpty())
        findByAccessibleName<QPlainTextEdit>(dialog, QStringLiteral("Dropdown Options"))->setPlainText(options);
    // The first check box in the dialog is taken as the pedigree box.
    dialog->findChild<QCheckBox *>()->setChecked(includeInPedigree);
}

void TestBreedDetails::addField(const QString &name, const QString &type, const QString &options, bool include)
{
    QDialog *dialog = openFieldDialog();
    QVERIFY(dialog);
    fillFieldDialog(dialog, name, type, options, include);
    QTest::mouseClick(findButton(dialog, QStringLiteral("Save")), Qt::LeftButton);
    QTRY_VERIFY(!visibleDialog(QStringLiteral("customFieldDialog")));
    // The stored name is trimmed, so the card is looked for under the trimmed name.
    QTRY_VERIFY(card(name.trimmed()));
}

// Only visible cards count, so a hidden row with the same title is ignored.
RecordRow *TestBreedDetails::card(const QString &name) const
{
    for (RecordRow *row : _form->findChildren<RecordRow *>()) {
        if (row->title() == name && row->isVisible())
            return row;
    }
    return nullptr;
}

QString TestBreedDetails::cardSubtitle(const QString &name) const
{
    const RecordRow *row = card(name);
    return row ? row->subtitle() : QString();
}

// Unlike card(), this lists every row, hidden ones included.
QStringList TestBreedDetails::cardTitles() const
{
    QStringList titles;
    for (RecordRow *row : _form->findChildren<RecordRow *>())
        titles.append(row->title());
    return titles;
}

// A new breed shows no custom fields section until its first save gives it an id. Name and
// description are trimmed, and a description that is only blanks is stored as NULL.
void TestBreedDetails::newBreedGetsCustomFieldsSectionAfterFirstSave()
{
    showForm();
    QCOMPARE(_form->title(), QStringLiteral("New Breed"));
    auto *section = _form->findChild<QWidget *>(QStringLiteral("customFieldsSection"));
    QVERIFY(!section->isVisible());

    nameInput()->setText(QStringLiteral("  Shire  "));
    findByAccessibleName<QPlainTextEdit>(_form, QStringLiteral("Description"))->setPlainText(QStringLiteral("   "));
    pressSaveBreed();
    QTRY_COMPARE(_form->title(), QStringLiteral("Edit Breed"));
    QCOMPARE(_messages->texts(), QStringList{QStringLiteral("Breed saved successfully")});
    QVERIFY(section->isVisible());
    auto *noFields = _form->findChild<QLabel *>(QStringLiteral("noFieldsText"));
    QVERIFY(noFields->isVisible());
    QCOMPARE(noFields->text(), QStringLiteral("No custom fields yet. Tap + to add one."));
    Rows rows = query(QStringLiteral("SELECT id, name, description FROM Breeds"));
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(std::get<QString>(rows[0].value(u"name")), QStringLiteral("Shire"));
    QVERIFY(isNull(rows[0].value(u"description")));

    // The second save updates the same row.
    findByAccessibleName<QPlainTextEdit>(_form, QStringLiteral("Description"))->setPlainText(QStringLiteral(" Big "));
    pressSaveBreed();
    QTRY_COMPARE(_messages->texts().size(), 2);
    rows = query(QStringLiteral("SELECT id, name, description FROM Breeds"));
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(rows[0].value(u"id"), Value(*_form->breedId()));
    QCOMPARE(std::get<QString>(rows[0].value(u"description")), QStringLiteral("Big"));
}

void TestBreedDetails::blankNameIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   \t ");
}

// Validation is synchronous: the error text is there right after the press, before any write. A
// valid name then clears it and saves.
void TestBreedDetails::blankNameIsRefused()
{
    QFETCH(QString, name);
    showForm();
    nameInput()->setText(name);
    pressSaveBreed();
    QCOMPARE(nameField()->errorText(), QStringLiteral("Breed name is required"));
    QCOMPARE(query(QStringLiteral("SELECT COUNT(*) AS n FROM Breeds"))[0].value(u"n"), Value(std::int64_t(0)));
    QVERIFY(_messages->texts().isEmpty());

    nameInput()->setText(QStringLiteral("Dexter"));
    pressSaveBreed();
    QCOMPARE(nameField()->errorText(), QString());
    QTRY_COMPARE(_form->title(), QStringLiteral("Edit Breed"));
}

void TestBreedDetails::duplicateNameLeavesFormAsItWas_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("new breed") << false;
    QTest::newRow("renamed breed") << true;
}

// The database's UNIQUE error text is passed into the message. Title, id and the typed name stay
// as they were, and only the first Angus row exists.
void TestBreedDetails::duplicateNameLeavesFormAsItWas()
{
    QFETCH(bool, editing);
    storedBreed(QStringLiteral("Angus"));
    std::optional<Breed> edited;
    if (editing)
        edited = storedBreed(QStringLiteral("Dexter"));
    showForm(edited);
    nameInput()->setText(QStringLiteral("Angus"));
    pressSaveBreed();
    QTRY_COMPARE(_messages->texts(),
                 QStringList{QStringLiteral("Error saving breed: UNIQUE constraint failed: Breeds.name")});
    QCOMPARE(_form->title(), editing ? QStringLiteral("Edit Breed") : QStringLiteral("New Breed"));
    // For a new breed the id stays unset; for a renamed one it stays the stored Dexter id.
    QCOMPARE(_form->breedId(), edited ? edited->id : std::nullopt);
    QCOMPARE(nameInput()->text(), QStringLiteral("Angus"));
    QCOMPARE(query(QStringLiteral("SELECT COUNT(*) AS n FROM Breeds WHERE name = 'Angus'"))[0].value(u"n"),
             Value(std::int64_t(1)));
}

// A name of only blanks is refused with a message and the dialog stays open. Cancel then closes it
// without writing.
void TestBreedDetails::blankFieldNameKeepsDialogOpen()
{
    showForm(storedBreed(QStringLiteral("Angus")));
    QDialog *dialog = openFieldDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Add Custom Field"));
    fillFieldDialog(dialog, QStringLiteral("   "), QStringLiteral("Number"));
    QTest::mouseClick(findButton(dialog, QStringLiteral("Save")), Qt::LeftButton);
    QTRY_COMPARE(_messages->texts(), QStringList{QStringLiteral("Field name is required")});
    QVERIFY(visibleDialog(QStringLiteral("customFieldDialog")));
    QCOMPARE(query(QStringLiteral("SELECT COUNT(*) AS n FROM CustomFields"))[0].value(u"n"), Value(std::int64_t(0)));

    QTest::mouseClick(findButton(dialog, QStringLiteral("Cancel")), Qt::LeftButton);
    QTRY_VERIFY(!visibleDialog(QStringLiteral("customFieldDialog")));
    QCOMPARE(query(QStringLiteral("SELECT COUNT(*) AS n FROM CustomFields"))[0].value(u"n"), Value(std::int64_t(0)));
}

void TestBreedDetails::dropdownOptionsAreOnePerLineTrimmed()
{
    showForm(storedBreed(QStringLiteral("Angus")));
    // Trace: " Colour " is stored as "Colour" and the type as lower-case "dropdown". For the
    // options, " Red\n\nBlue " is split into lines, each line is trimmed, blank lines are dropped,
    // and the rest are joined with '|' to give "Red|Blue".
    addField(QStringLiteral(" Colour "), QStringLiteral("Dropdown"), QStringLiteral(" Red\n\nBlue "));
    const Rows rows = query(QStringLiteral("SELECT fieldName, fieldType, dropdownOptions FROM CustomFields"));
    QCOMPARE(std::get<QString>(rows[0].value(u"fieldName")), QStringLiteral("Colour"));
    QCOMPARE(std::get<QString>(rows[0].value(u"fieldType")), QStringLiteral("dropdown"));
    QCOMPARE(std::get<QString>(rows[0].value(u"dropdownOptions")), QStringLiteral("Red|Blue"));

    // Reopening turns the stored list back into one option per line; reject() closes the dialog
    // without saving.
    QDialog *dialog = openFieldDialog(card(QStringLiteral("Colour")));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit Custom Field"));
    QCOMPARE(findByAccessibleName<QComboBox>(dialog, QStringLiteral("Field Type"))->currentText(),
             QStringLiteral("Dropdown"));
    QCOMPARE(findByAccessibleName<QPlainTextEdit>(dialog, QStringLiteral("Dropdown Options"))->toPlainText(),
             QStringLiteral("Red\nBlue"));
    dialog->reject();
}

void TestBreedDetails::dropdownWithOnlyBlankLinesHasNoOptions()
{
    showForm(storedBreed(QStringLiteral("Angus")));
    addField(QStringLiteral("Colour"), QStringLiteral("Dropdown"), QStringLiteral("  \n\n \n"));
    // No options at all is stored as the empty joined list.
    QCOMPARE(query(QStringLiteral("SELECT dropdownOptions FROM CustomFields"))[0].value(u"dropdownOptions"),
             Value(QString()));
}

void TestBreedDetails::typeChangeDropsOptionsOnSaveButKeepsThemWhileEditing()
{
    const Breed breed = storedBreed(QStringLiteral("Angus"));
    // displayOrder 4 is stored directly, so the test can check that an edit keeps it.
    insert(QStringLiteral("INSERT INTO CustomFields (breedId, fieldName, fieldType, dropdownOptions, displayOrder) "
                          "VALUES (?, 'Colour', 'dropdown', 'Black|White', 4)"),
           {*breed.id});
    showForm(breed);
    QDialog *dialog = openFieldDialog(card(QStringLiteral("Colour")));
    auto *type = findByAccessibleName<QComboBox>(dialog, QStringLiteral("Field Type"));
    auto *options = findByAccessibleName<QPlainTextEdit>(dialog, QStringLiteral("Dropdown Options"));
    QVERIFY(options->isVisible());
    options->setPlainText(QStringLiteral("Black\nWhite\nRoan"));
    // Switching to Text hides the options box but keeps its text, so switching back shows the
    // edited options again.
    type->setCurrentIndex(type->findText(QStringLiteral("Text")));
    QVERIFY(!options->isVisible());
    type->setCurrentIndex(type->findText(QStringLiteral("Dropdown")));
    QVERIFY(options->isVisible());
    QCOMPARE(options->toPlainText(), QStringLiteral("Black\nWhite\nRoan"));

    // Saved as Text, the options become NULL while the order stays 4. The card's subtitle is
    // rebuilt, hence the wait.
    type->setCurrentIndex(type->findText(QStringLiteral("Text")));
    QTest::mouseClick(findButton(dialog, QStringLiteral("Save")), Qt::LeftButton);
    QTRY_VERIFY(!visibleDialog(QStringLiteral("customFieldDialog")));
    const Rows rows = query(QStringLiteral("SELECT * FROM CustomFields"));
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(std::get<QString>(rows[0].value(u"fieldType")), QStringLiteral("text"));
    QVERIFY(isNull(rows[0].value(u"dropdownOptions")));
    QCOMPARE(rows[0].value(u"displayOrder"), Value(std::int64_t(4)));
    QTRY_COMPARE(cardSubtitle(QStringLiteral("Colour")), QStringLiteral("Text"));
}

// Columns: the type's display text, the pedigree flag, the expected card subtitle, and the type as
// stored.
void TestBreedDetails::cardShowsTypeAndPedigreeMark_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("include");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("stored");
    QTest::newRow("number in pedigree") << "Number" << true << QStringLiteral("Number \u2022 In Pedigree") << "number";
    QTest::newRow("date") << "Date" << false << "Date"
                          << "date";
    QTest::newRow("text in pedigree") << "Text" << true << QStringLiteral("Text \u2022 In Pedigree") << "text";
}

// A non-dropdown field stores NULL options, and the pedigree flag is stored as 1 or 0.
void TestBreedDetails::cardShowsTypeAndPedigreeMark()
{
    QFETCH(QString, type);
    QFETCH(bool, include);
    QFETCH(QString, subtitle);
    QFETCH(QString, stored);
    showForm(storedBreed(QStringLiteral("Angus")));
    addField(QStringLiteral("Weight"), type, {}, include);
    QCOMPARE(cardSubtitle(QStringLiteral("Weight")), subtitle);
    const Rows rows = query(QStringLiteral("SELECT fieldType, includeInPedigree, dropdownOptions FROM CustomFields"));
    QCOMPARE(std::get<QString>(rows[0].value(u"fieldType")), stored);
    QCOMPARE(rows[0].value(u"includeInPedigree"), Value(std::int64_t(include ? 1 : 0)));
    QVERIFY(isNull(rows[0].value(u"dropdownOptions")));
}

// A new field's displayOrder is the number of fields the breed already has, so orders are not
// unique.
void TestBreedDetails::displayOrderIsCountOfFieldsAndKeptOnEdit()
{
    const Breed breed = storedBreed(QStringLiteral("Angus"));
    showForm(breed);
    addField(QStringLiteral("A"), QStringLiteral("Text"));
    addField(QStringLiteral("B"), QStringLiteral("Text"));
    addField(QStringLiteral("C"), QStringLiteral("Text"));
    auto orders = [this] {
        QStringList result;
        for (const Row &row : query(QStringLiteral("SELECT fieldName, displayOrder FROM CustomFields ORDER BY id")))
            result.append(std::get<QString>(row.value(u"fieldName"))
                          + QString::number(std::get<std::int64_t>(row.value(u"displayOrder"))));
        return result;
    };
    QCOMPARE(orders(), (QStringList{"A0", "B1", "C2"}));
    QCOMPARE(cardTitles(), (QStringList{"A", "B", "C"}));

    QTest::mouseClick(findByAccessibleName<QToolButton>(card(QStringLiteral("B")), QStringLiteral("Delete Field")),
                      Qt::LeftButton);
    QTRY_VERIFY(visibleDialog(QStringLiteral("confirmDialog")));
    QVERIFY(answerDialog(QStringLiteral("confirmDialog"), QStringLiteral("Delete")));
    QTRY_VERIFY(!card(QStringLiteral("B")));
    // After B is deleted, two fields remain, so D gets order 2, the same as C.
    addField(QStringLiteral("D"), QStringLiteral("Text"));
    QCOMPARE(orders(), (QStringList{"A0", "C2", "D2"}));

    // Editing keeps the order and the breed.
    QDialog *dialog = openFieldDialog(card(QStringLiteral("A")));
    // Renaming A to A2 keeps order 0 and the breed, and adds no row.
    findByAccessibleName<QLineEdit>(dialog, QStringLiteral("Field Name *"))->setText(QStringLiteral("A2"));
    QTest::mouseClick(findButton(dialog, QStringLiteral("Save")), Qt::LeftButton);
    QTRY_VERIFY(card(QStringLiteral("A2")));
    QCOMPARE(orders(), (QStringList{"A20", "C2", "D2"}));
    QCOMPARE(
        query(QStringLiteral("SELECT COUNT(*) AS n FROM CustomFields WHERE breedId = ?"), {*breed.id})[0].value(u"n"),
        Value(std::int64_t(3)));
}

void TestBreedDetails::deletingFieldRemovesItsValues()
{
    const Breed breed = storedBreed(QStringLiteral("Angus"));
    const Id colour =
        insert(QStringLiteral("INSERT INTO CustomFields (breedId, fieldName, fieldType) VALUES (?, 'Colour', 'text')"),
               {*breed.id});
    const Id weight = insert(
        QStringLiteral(
            "INSERT INTO CustomFields (breedId, fieldName, fieldType, displayOrder) VALUES (?, 'Weight', 'number', 1)"),
        {*breed.id});
    // Each field has a value for animals 1 and 2, so four values in all.
    for (Id animal : {1, 2}) {
        insert(QStringLiteral("INSERT INTO CustomFieldValues (animalId, customFieldId, value) VALUES (?, ?, 'black')"),
               {animal, colour});
        insert(QStringLiteral("INSERT INTO CustomFieldValues (animalId, customFieldId, value) VALUES (?, ?, '500')"),
               {animal, weight});
    }
    showForm(breed);

    auto pressDelete = [this] {
        QTest::mouseClick(
            findByAccessibleName<QToolButton>(card(QStringLiteral("Colour")), QStringLiteral("Delete Field")),
            Qt::LeftButton);
        QTRY_VERIFY(visibleDialog(QStringLiteral("confirmDialog")));
    };
    pressDelete();
    QDialog *confirm = visibleDialog(QStringLiteral("confirmDialog"));
    QCOMPARE(confirm->windowTitle(), QStringLiteral("Delete Custom Field"));
    QVERIFY(findButton(confirm, QStringLiteral("Cancel")));
    OperationWatch deleting(_form, QStringLiteral("deleteCustomField"));
    // Cancel still runs deleteCustomField once, yet all four values stay.
    QVERIFY(answerDialog(QStringLiteral("confirmDialog"), QStringLiteral("Cancel")));
    QTRY_COMPARE(deleting.runs(), 1);
    QCOMPARE(query(QStringLiteral("SELECT COUNT(*) AS n FROM CustomFieldValues"))[0].value(u"n"),
             Value(std::int64_t(4)));

    pressDelete();
    QVERIFY(answerDialog(QStringLiteral("confirmDialog"), QStringLiteral("Delete")));
    QTRY_COMPARE(_messages->texts(), QStringList{QStringLiteral("Custom field deleted successfully")});
    QTRY_COMPARE(cardTitles(), QStringList{QStringLiteral("Weight")});
    // Only the Colour field's two values and its definition are removed; Weight keeps its two
    // values.
    QCOMPARE(
        query(QStringLiteral("SELECT COUNT(*) AS n FROM CustomFieldValues WHERE customFieldId = ?"), {colour})[0].value(
            u"n"),
        Value(std::int64_t(0)));
    QCOMPARE(
        query(QStringLiteral("SELECT COUNT(*) AS n FROM CustomFieldValues WHERE customFieldId = ?"), {weight})[0].value(
            u"n"),
        Value(std::int64_t(2)));
    QCOMPARE(query(QStringLiteral("SELECT COUNT(*) AS n FROM CustomFields WHERE id = ?"), {colour})[0].value(u"n"),
             Value(std::int64_t(0)));
}

void TestBreedDetails::failedFieldSaveKeepsDialogOpen()
{
    showForm(storedBreed(QStringLiteral("Angus")));
    // This trigger makes every insert into CustomFields fail with the text "injected", which shows
    // in the message.
    _env->exec(QStringLiteral("CREATE TRIGGER injected_failure BEFORE INSERT ON CustomFields "
                              "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    QDialog *dialog = openFieldDialog();
    fillFieldDialog(dialog, QStringLiteral("Colour"), QStringLiteral("Dropdown"), QStringLiteral("Red"));
    QTest::mouseClick(findButton(dialog, QStringLiteral("Save")), Qt::LeftButton);
    QTRY_COMPARE(_messages->texts(), QStringList{QStringLiteral("Error saving field: injected")});
    QVERIFY(visibleDialog(QStringLiteral("customFieldDialog")));
    // The failed save leaves the dialog open with the entries as typed. After the trigger is
    // dropped, pressing Save in the same dialog succeeds.
    QCOMPARE(findByAccessibleName<QLineEdit>(dialog, QStringLiteral("Field Name *"))->text(), QStringLiteral("Colour"));
    QCOMPARE(findByAccessibleName<QPlainTextEdit>(dialog, QStringLiteral("Dropdown Options"))->toPlainText(),
             QStringLiteral("Red"));

    _env->exec(QStringLiteral("DROP TRIGGER injected_failure"));
    QTest::mouseClick(findButton(dialog, QStringLiteral("Save")), Qt::LeftButton);
    QTRY_VERIFY(!visibleDialog(QStringLiteral("customFieldDialog")));
    QTRY_VERIFY(card(QStringLiteral("Colour")));
}

// Columns: the user action, the trigger event that fails, the operation to watch, and the expected
// message. Deleting a field has two rows: one fails on deleting its values, the other on deleting
// its definition.
void TestBreedDetails::failedWriteChangesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("message");

    QTest::newRow("save new breed") << "save new breed"
                                    << "BEFORE INSERT ON Breeds"
                                    << "saveBreed"
                                    << "Error saving breed: injected";
    QTest::newRow("save stored breed") << "save stored breed"
                                       << "BEFORE UPDATE ON Breeds"
                                       << "saveBreed"
                                       << "Error saving breed: injected";
    QTest::newRow("add field") << "add field"
                               << "BEFORE INSERT ON CustomFields"
                               << "saveCustomField"
                               << "Error saving field: injected";
    QTest::newRow("edit field") << "edit field"
                                << "BEFORE UPDATE ON CustomFields"
                                << "saveCustomField"
                                << "Error saving field: injected";
    QTest::newRow("delete field: values") << "delete field"
                                          << "BEFORE DELETE ON CustomFieldValues"
                                          << "deleteCustomField"
                                          << "Error deleting field: injected";
    QTest::newRow("delete field: definition") << "delete field"
                                              << "BEFORE DELETE ON CustomFields"
                                              << "deleteCustomField"
                                              << "Error deleting field: injected";
}

// Each write of the form, with one of its statements failing: the form's message, and the
// database file exactly as before the press.
void TestBreedDetails::failedWriteChangesNothing()
{
    QFETCH(QString, action);
    QFETCH(QString, event);
    QFETCH(QString, operation);
    QFETCH(QString, message);
    const Breed breed = storedBreed(QStringLiteral("Angus"));
    const Id colour =
        insert(QStringLiteral("INSERT INTO CustomFields (breedId, fieldName, fieldType) VALUES (?, 'Colour', 'text')"),
               {*breed.id});
    insert(QStringLiteral("INSERT INTO CustomFieldValues (animalId, customFieldId, value) VALUES (1, ?, 'black')"),
           {colour});
    injectFailure(*_env, event);
    // Only "save new breed" uses a form without an id.
    showForm(action == QLatin1String("save new breed") ? std::nullopt : std::optional<Breed>(breed));
    // Taken after showForm, so the field load has already finished before the snapshot.
    const QByteArray before = databaseFileBytes(*_env);
    OperationWatch writing(_form, operation);
    QVERIFY(writing.isValid());

    // Both "save" rows rename the breed and press save. "add field" and "edit field" go through
    // the dialog, and the delete rows confirm a delete.
    if (action.startsWith(QLatin1String("save"))) {
        nameInput()->setText(QStringLiteral("Dexter"));
        pressSaveBreed();
    } else if (action.endsWith(QLatin1String("field")) && !action.startsWith(QLatin1String("delete"))) {
        QDialog *dialog =
            openFieldDialog(action == QLatin1String("edit field") ? card(QStringLiteral("Colour")) : nullptr);
        fillFieldDialog(dialog, QStringLiteral("Size"), QStringLiteral("Number"));
        QTest::mouseClick(findButton(dialog, QStringLiteral("Save")), Qt::LeftButton);
    } else {
        QTest::mouseClick(
            findByAccessibleName<QToolButton>(card(QStringLiteral("Colour")), QStringLiteral("Delete Field")),
            Qt::LeftButton);
        QTRY_VERIFY(visibleDialog(QStringLiteral("confirmDialog")));
        QVERIFY(answerDialog(QStringLiteral("confirmDialog"), QStringLiteral("Delete")));
    }
    QTRY_COMPARE(writing.runs(), 1);
    QCOMPARE(_messages->texts(), QStringList{message});
    // The file must be byte-for-byte the same. In the "definition" row, the values deleted before
    // the definition's delete fails must therefore not remain.
    QCOMPARE(databaseFileBytes(*_env), before);
    QCOMPARE(_form->breedId(), action == QLatin1String("save new breed") ? std::nullopt : breed.id);
    if (action != QLatin1String("save new breed"))
        QVERIFY(card(QStringLiteral("Colour")));
    // A dialog left open by a failed field save is closed without saving.
    if (QDialog *dialog = visibleDialog(QStringLiteral("customFieldDialog")))
        dialog->reject();
}

void TestBreedDetails::unreadableFieldIsReported()
{
    const Breed breed = storedBreed(QStringLiteral("Angus"));
    // X'00' stores a one-byte blob where the field name is expected, so this row cannot be read as
    // a field.
    insert(QStringLiteral("INSERT INTO CustomFields (breedId, fieldName, fieldType) VALUES (?, X'00', 'text')"),
           {*breed.id});
    showForm(breed);
    // The failure gives one message. The loading flag is cleared and the empty text shows.
    QTRY_COMPARE(_messages->texts().size(), 1);
    QVERIFY(_messages->last().startsWith(QStringLiteral("Error loading custom fields: ")));
    QVERIFY(!_form->isLoadingFields());
    QVERIFY(_form->findChild<QLabel *>(QStringLiteral("noFieldsText"))->isVisible());
}

// Presses that come while the first save is still waiting for the data store add nothing.
void TestBreedDetails::repeatedSavePressesStoreOneRow()
{
    showForm();
    nameInput()->setText(QStringLiteral("Dexter"));
    {
        // Both presses come while the first save is held; once the hold ends, only one breed row
        // exists.
        WorkerHold held(_env->database());
        pressSaveBreed();
        pressSaveBreed();
    }
    QTRY_COMPARE(_form->title(), QStringLiteral("Edit Breed"));
    QDialog *dialog = openFieldDialog();
    fillFieldDialog(dialog, QStringLiteral("Colour"), QStringLiteral("Text"));
    {
        WorkerHold held(_env->database());
        QTest::mouseClick(findButton(dialog, QStringLiteral("Save")), Qt::LeftButton);
        QTest::mouseClick(findButton(dialog, QStringLiteral("Save")), Qt::LeftButton);
    }
    QTRY_VERIFY(card(QStringLiteral("Colour")));
    QCOMPARE(query(QStringLiteral("SELECT COUNT(*) AS n FROM Breeds"))[0].value(u"n"), Value(std::int64_t(1)));
    QCOMPARE(query(QStringLiteral("SELECT COUNT(*) AS n FROM CustomFields"))[0].value(u"n"), Value(std::int64_t(1)));
    // Only the breed save posts a message; the field saves above post none.
    QCOMPARE(_messages->texts(), QStringList{QStringLiteral("Breed saved successfully")});
}

// Save pressed, a field corrected and Save pressed again while the first save still runs: the
// correction is saved right after it, into the row the first save made, and told of once. The
// same in the custom field dialog, which closes only after the second save.
void TestBreedDetails::correctionSavedWhileASaveRunsIsKept()
{
    showForm();
    OperationWatch savingBreed(_form, QStringLiteral("saveBreed"));
    nameInput()->setText(QStringLiteral("Dexter"));
    {
        WorkerHold held(_env->database());
        // The name is changed between the two presses, so the second save carries the correction.
        pressSaveBreed();
        nameInput()->setText(QStringLiteral("Dexter Cattle"));
        pressSaveBreed();
    }
    // Two saveBreed runs, but one row holding the corrected name and a single success message.
    QTRY_COMPARE(savingBreed.runs(), 2);
    QCOMPARE(_form->title(), QStringLiteral("Edit Breed"));
    Rows breeds = query(QStringLiteral("SELECT name FROM Breeds"));
    QCOMPARE(breeds.size(), std::size_t(1));
    QCOMPARE(std::get<QString>(breeds[0].value(u"name")), QStringLiteral("Dexter Cattle"));
    QCOMPARE(_messages->texts(), QStringList{QStringLiteral("Breed saved successfully")});

    OperationWatch savingField(_form, QStringLiteral("saveCustomField"));
    QDialog *dialog = openFieldDialog();
    fillFieldDialog(dialog, QStringLiteral("Colour"), QStringLiteral("Text"));
    {
        WorkerHold held(_env->database());
        QTest::mouseClick(findButton(dialog, QStringLiteral("Save")), Qt::LeftButton);
        // Name, type and options all change between the two presses; the dialog closes only after
        // the second save.
        fillFieldDialog(dialog, QStringLiteral("Coat Colour"), QStringLiteral("Dropdown"),
                        QStringLiteral("Red\nBlack"));
        QTest::mouseClick(findButton(dialog, QStringLiteral("Save")), Qt::LeftButton);
    }
    QTRY_COMPARE(savingField.runs(), 2);
    QTRY_VERIFY(!visibleDialog(QStringLiteral("customFieldDialog")));
    QTRY_COMPARE(cardTitles(), QStringList{QStringLiteral("Coat Colour")});
    const Rows fields = query(QStringLiteral("SELECT fieldName, fieldType, dropdownOptions FROM CustomFields"));
    QCOMPARE(fields.size(), std::size_t(1));
    QCOMPARE(std::get<QString>(fields[0].value(u"fieldType")), QStringLiteral("dropdown"));
    QCOMPARE(std::get<QString>(fields[0].value(u"dropdownOptions")), QStringLiteral("Red|Black"));
}

QTEST_MAIN(TestBreedDetails)
#include "test_breed_details.moc"
