/*
 * Checks that a write from the animal form which fails in SQLite leaves the form open, showing
 * exactly one error, and leaves the database file unchanged. Each data row pairs an action with a
 * trigger clause. The test installs a trigger that aborts on that statement, makes the edits for
 * the action, snapshots the file bytes and then presses Save or generates a pedigree.
 * Existing-animal actions run through a PedigreeDriver on Bella, while "new" builds a bare
 * OpenedForm. opened() serves whichever of the two exists, so the helpers work on either path.
 */
#include "support/pedigree_fixture.h"

#include "pages/animal_form/custom_field_inputs.h"
#include "toolkit/date_field.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

using namespace kinlark;
using namespace kinlark::testing;

// Every write of the animal form is all or nothing: with an SQLite failure injected at any one of
// its statements, the form shows its message and the database file is byte for byte as before.
// Fixture: Angus with the fields Colour, Weight and Coat, Hereford with Horns, and Bella, an Angus
// with a value for each of Angus's fields.
class TestAnimalWrites : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void injectedFailureChangesNothing_data();
    void injectedFailureChangesNothing();

private:
    QByteArray databaseBytes() const;
    void pickBreed(const QString &name);
    // Custom field labels such as Colour, Weight, Coat and Horns only resolve once the chosen
    // breed's inputs have finished loading.
    QLineEdit *input(const QString &label) const { return opened()->byName<QLineEdit>(label); }
    // A driver, when present, wins. Otherwise the new-animal form is used, which is null until a
    // test body creates one.
    OpenedForm *opened() const { return _driver ? _driver->opened.get() : _newForm.get(); }
    void fillNewAnimal();

    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<PedigreeDriver> _driver;
    std::unique_ptr<OpenedForm> _newForm;
    Id _bella = 0;
};

void TestAnimalWrites::init()
{
    _env = std::make_unique<TestEnvironment>();
    _env->exec(QStringLiteral("INSERT INTO Breeds (id, name) VALUES (1, 'Angus'), (2, 'Hereford')"));
    _env->exec(
        QStringLiteral("INSERT INTO CustomFields (id, breedId, fieldName, fieldType, includeInPedigree, displayOrder) "
                       "VALUES (1, 1, 'Colour', 'text', 1, 0), (2, 1, 'Weight', 'number', 1, 1), "
                       "(3, 1, 'Coat', 'text', 1, 2), (4, 2, 'Horns', 'text', 1, 0)"));
    _bella = addAnimal(*_env, QStringLiteral("Bella"), 0, 0, QStringLiteral("f"));
    // addAnimal leaves Bella without a breed, so she is moved to Angus here, which makes the three
    // values below belong to her breed's fields.
    _env->exec(QStringLiteral("UPDATE Animals SET breedId = 1 WHERE id = ?"), {_bella});
    addValue(*_env, _bella, 1, QStringLiteral("black"));
    addValue(*_env, _bella, 2, QStringLiteral("500"));
    addValue(*_env, _bella, 3, QStringLiteral("White"));
}

void TestAnimalWrites::cleanup()
{
    // The form and driver are released before the environment they were built from.
    _driver.reset();
    _newForm.reset();
    _env.reset();
}

QByteArray TestAnimalWrites::databaseBytes() const
{
    // An unreadable file aborts the run outright, so two failed reads can never pass as equal
    // empty snapshots.
    QFile file(_env->databasePath());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the database file");
    return file.readAll();
}

void TestAnimalWrites::pickBreed(const QString &name)
{
    // The spy exists before the pick so that the one load it triggers is counted and awaited.
    QSignalSpy loads(opened()->form->findChild<CustomFieldInputs *>(), &CustomFieldInputs::loadFinished);
    auto *dropdown = opened()->byName<QComboBox>(QStringLiteral("Breed"));
    const int index = dropdown->findText(name);
    dropdown->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt emits only on a user's choice, so it is
    // emitted by hand to imitate one.
    emit dropdown->activated(index);
    QTRY_COMPARE(loads.count(), 1);
}

void TestAnimalWrites::fillNewAnimal()
{
    input(QStringLiteral("Name *"))->setText(QStringLiteral("Calf"));
    for (auto *choice : opened()->form->findChildren<QRadioButton *>())
        if (choice->text() == QLatin1String("Male"))
            choice->click();
    DateField *birth = opened()->form->findChild<DateField *>(QStringLiteral("dateOfBirthField"));
    QTest::mouseClick(birth->lineEdit(), Qt::LeftButton);
    QDialog *picker = nullptr;
    // The assignment sits inside the retried condition, so picker holds the dialog once it
    // appears.
    QTRY_VERIFY((picker = openDatePicker()));
    confirmDate(picker, QDate(2024, 2, 1));
    QTRY_VERIFY(birth->date().has_value());
    // The breed is chosen last because the Colour input only exists after Angus's fields load. Red
    // is the only value the new animal gets.
    pickBreed(QStringLiteral("Angus"));
    input(QStringLiteral("Colour"))->setText(QStringLiteral("red"));
}

void TestAnimalWrites::injectedFailureChangesNothing_data()
{
    // The action is one of save, new, breed, generate or "breed, generate". The trigger text is
    // spliced after the trigger's name in CREATE TRIGGER.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("trigger");
    // "save": Colour becomes brown, Weight is emptied and Coat becomes Roan, so the save updates
    // the record, writes Colour, deletes Weight's row and writes Coat, in that order.
    QTest::newRow("save: record update") << "save"
                                         << "BEFORE UPDATE ON Animals";
    // The WHEN clause narrows the failure to one value. With 'Roan', the update, the Colour write
    // and the Weight deletion all succeed first, so the abort hits the last statement.
    QTest::newRow("save: first value") << "save"
                                       << "BEFORE INSERT ON CustomFieldValues WHEN NEW.value = 'brown'";
    QTest::newRow("save: emptied value") << "save"
                                         << "BEFORE DELETE ON CustomFieldValues";
    QTest::newRow("save: last value") << "save"
                                      << "BEFORE INSERT ON CustomFieldValues WHEN NEW.value = 'Roan'";
    // A new Angus with Colour red: the record's insert, then its value.
    QTest::newRow("new animal: record insert") << "new"
                                               << "BEFORE INSERT ON Animals";
    QTest::newRow("new animal: value") << "new"
                                       << "BEFORE INSERT ON CustomFieldValues";
    // Hereford picked and Horns typed: the update, the old values' deletion, the new value.
    QTest::newRow("breed change: record update") << "breed"
                                                 << "BEFORE UPDATE ON Animals";
    QTest::newRow("breed change: old values") << "breed"
                                              << "BEFORE DELETE ON CustomFieldValues";
    QTest::newRow("breed change: new value") << "breed"
                                             << "BEFORE INSERT ON CustomFieldValues";
    // Recording a generated pedigree: the update, and after a breed change the values' deletion.
    QTest::newRow("pedigree: record update") << "generate"
                                             << "BEFORE UPDATE ON Animals";
    // "breed, generate" both starts with breed and ends with generate, so Hereford is picked and
    // Horns typed before the pedigree is generated.
    QTest::newRow("pedigree after breed change: record update") << "breed, generate"
                                                                << "BEFORE UPDATE ON Animals";
    QTest::newRow("pedigree after breed change: old values") << "breed, generate"
                                                             << "BEFORE DELETE ON CustomFieldValues";
}

void TestAnimalWrites::injectedFailureChangesNothing()
{
    QFETCH(QString, action);
    QFETCH(QString, trigger);
    // RAISE(ABORT, 'injected') fails the matching statement, and its text 'injected' is what the
    // form appends to its error prefix below.
    _env->exec(
        QStringLiteral("CREATE TRIGGER injected_failure %1 BEGIN SELECT RAISE(ABORT, 'injected'); END").arg(trigger));
    if (action == QLatin1String("new")) {
        _newForm = std::make_unique<OpenedForm>(_env->services());
        QVERIFY(_newForm->loaded());
        fillNewAnimal();
    } else {
        _driver = std::make_unique<PedigreeDriver>(*_env, _bella);
    }
    if (action == QLatin1String("save")) {
        input(QStringLiteral("Colour"))->setText(QStringLiteral("brown"));
        input(QStringLiteral("Weight"))->setText(QString());
        input(QStringLiteral("Coat"))->setText(QStringLiteral("Roan"));
    } else if (action.startsWith(QLatin1String("breed"))) {
        pickBreed(QStringLiteral("Hereford"));
        input(QStringLiteral("Horns"))->setText(QStringLiteral("short"));
    }
    // The snapshot follows the trigger and the edits, so only the write itself can change the
    // bytes.
    const QByteArray before = databaseBytes();

    QString message;
    if (action.endsWith(QLatin1String("generate"))) {
        _driver->generate();
        message = QStringLiteral("Error generating pedigree: injected");
        // The written file went again: nothing refers to it.
        QCOMPARE(_driver->pedigreeFiles(), QStringList());
    } else {
        // The watch is made before the click so the save's completion cannot be missed.
        const OperationWatch saves(opened()->form, QStringLiteral("saveAnimal"));
        for (auto *button : opened()->form->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Save Animal"))
                button->click();
        QVERIFY(saves.waitFor());
        message = QStringLiteral("Error saving animal: injected");
    }
    QCOMPARE(opened()->window.messageTexts(), QStringList{message});
    // A failed insert must not switch a new animal's form to editing, which the title check below
    // guards.
    QVERIFY(!opened()->closed);
    QCOMPARE(opened()->form->title(),
             action == QLatin1String("new") ? QStringLiteral("New Animal") : QStringLiteral("Edit Animal"));
    QCOMPARE(databaseBytes(), before);
}

QTEST_MAIN(TestAnimalWrites)
#include "test_animal_writes.moc"
