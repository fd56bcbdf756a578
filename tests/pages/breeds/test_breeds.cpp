/*
 * Qt Test suite that drives the breeds list page inside a root view against a fresh test database
 * for each test. Each test seeds rows through the environment's SQL helpers, shows the page, and
 * waits for its fetchBreeds operation to finish. It then clicks rows and buttons and answers the
 * confirm dialog. The deletion tests start a statement log once the dialog is open, so they see
 * only the SQL that answering causes; they check that order and the row counts afterwards. The
 * failure tests add a trigger and compare the database file bytes before and after.
 */
#include "pages/breed_form/breed_details.h"
#include "pages/breeds/breeds.h"
#include "support/injected_failure.h"
#include "support/operation_watch.h"
#include "support/screen_driver.h"
#include "support/statement_log.h"
#include "support/test_environment.h"
#include "support/worker_hold.h"
#include "toolkit/navigator.h"
#include "toolkit/record_row.h"
#include "toolkit/root_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace kinlark;
using namespace kinlark::testing;

// Qt Test runs each private slot as a test case between init and cleanup; a slot ending in _data
// supplies rows for the test of the same name, which then runs once per row.
class TestBreeds : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsBreedsInCodeUnitOrderWithDescriptions();
    void showsTwoLineTextWhenThereAreNoBreeds();
    void reportsABreedThatCannotBeRead();
    void addButtonOpensNewFormAndListReloadsWhenItCloses();
    void rowOpensFormForItsBreed();
    void deletionAsksFirst_data();
    void deletionAsksFirst();
    void cancellingDeletionChangesNothing();
    void deletionCascadesOverTheBreedsAnimals();
    void deletionOfBreedWithoutAnimalsSkipsTheirValues();
    void failedStepChangesNothing_data();
    void failedStepChangesNothing();
    void deletionRunsToItsEndAfterTheListCloses();

private:
    void showPage();
    Id addBreed(const QString &name, const Value &description = {});
    Id addAnimal(const QString &name, const Value &breedId);
    Id addField(Id breedId, const QString &name);
    void addValue(Id animalId, Id fieldId, const QString &value);
    // Ids of the animals of breed A (three) and of breed B (one), with fields and values on each.
    struct Fixture
    {
        Id breedA, breedB, fieldA1, fieldA2, fieldB;
        QList<Id> animalsA;
        Id animalB;
    };
    Fixture addFixture();
    RecordRow *rowOf(const QString &name) const;
    void pressDelete(const QString &name);
    qint64 count(const QString &sql, const Values &arguments = {});

    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<RootView> _root;
    // A QPointer becomes null when the page is destroyed, which
    // deletionRunsToItsEndAfterTheListCloses waits for after replacing the home view.
    QPointer<BreedsPage> _page;
    std::unique_ptr<MessageLog> _messages;
};

void TestBreeds::init()
{
    _env = std::make_unique<TestEnvironment>();
}

void TestBreeds::cleanup()
{
    // Teardown runs in reverse order of construction: the message log is made on the root view and
    // the page is handed to the root, so both go before the environment that holds the database.
    _messages.reset();
    _root.reset();
    _env.reset();
}

void TestBreeds::showPage()
{
    _root = std::make_unique<RootView>();
    _messages = std::make_unique<MessageLog>(_root.get());
    _page = new BreedsPage;
    // The watch is attached before the page is placed and shown, so the load that follows is
    // counted; the wait below then needs exactly one finished run with the page no longer loading.
    OperationWatch loading(_page, QStringLiteral("fetchBreeds"));
    _root->setHome(_page);
    _root->resize(480, 720);
    _root->show();
    QTRY_COMPARE(loading.runs(), 1);
    QVERIFY(!_page->isLoading());
}

Id TestBreeds::addBreed(const QString &name, const Value &description)
{
    return _env->insert(QStringLiteral("INSERT INTO Breeds (name, description) VALUES (?, ?)"), {name, description});
}

Id TestBreeds::addAnimal(const QString &name, const Value &breedId)
{
    // Only name and breed vary. breedId is a Value rather than an Id, so a test can store any
    // value there.
    return _env->insert(QStringLiteral("INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId, breedId) "
                                       "VALUES (?, 'f', '2020-01-01T00:00:00.000', 0, 0, ?)"),
                        {name, breedId});
}

Id TestBreeds::addField(Id breedId, const QString &name)
{
    return _env->insert(
        QStringLiteral("INSERT INTO CustomFields (breedId, fieldName, fieldType) VALUES (?, ?, 'text')"),
        {breedId, name});
}

void TestBreeds::addValue(Id animalId, Id fieldId, const QString &value)
{
    _env->exec(QStringLiteral("INSERT INTO CustomFieldValues (animalId, customFieldId, value) VALUES (?, ?, ?)"),
               {animalId, fieldId, value});
}

TestBreeds::Fixture TestBreeds::addFixture()
{
    Fixture f;
    f.breedA = addBreed(QStringLiteral("Angus"));
    f.breedB = addBreed(QStringLiteral("Hereford"));
    f.fieldA1 = addField(f.breedA, QStringLiteral("Colour"));
    f.fieldA2 = addField(f.breedA, QStringLiteral("Horns"));
    f.fieldB = addField(f.breedB, QStringLiteral("Weight"));
    for (const char *name : {"Ada", "Bea", "Cleo"}) {
        const Id animal = addAnimal(QString::fromLatin1(name), f.breedA);
        f.animalsA.append(animal);
        addValue(animal, f.fieldA1, QStringLiteral("black"));
        addValue(animal, f.fieldA2, QStringLiteral("none"));
    }
    // A value left over from an earlier breed of the animal: it goes as well.
    addValue(f.animalsA[0], f.fieldB, QStringLiteral("500"));
    f.animalB = addAnimal(QStringLiteral("Dot"), f.breedB);
    addValue(f.animalB, f.fieldB, QStringLiteral("650"));
    return f;
}

// Returns the first row with this exact title, or null, so callers use it both to assert a row
// exists and to assert it is gone.
RecordRow *TestBreeds::rowOf(const QString &name) const
{
    for (RecordRow *row : _page->findChildren<RecordRow *>()) {
        if (row->title() == name)
            return row;
    }
    return nullptr;
}

// Leaves the confirm dialog open; the caller answers it, usually after starting a StatementLog so
// that only the answer's statements are logged.
void TestBreeds::pressDelete(const QString &name)
{
    RecordRow *row = rowOf(name);
    QVERIFY(row);
    auto *bin = findByAccessibleName<QToolButton>(row, QStringLiteral("Delete Breed"));
    QVERIFY(bin);
    QTest::mouseClick(bin, Qt::LeftButton);
    QTRY_VERIFY(visibleDialog(QStringLiteral("confirmDialog")));
}

qint64 TestBreeds::count(const QString &sql, const Values &arguments)
{
    // Reads the first column of the first row as a 64-bit integer, so each query given here must
    // return at least one row with an integer first column, as COUNT(*) does.
    return std::get<std::int64_t>(_env->query(sql, arguments)[0].columns()[0].second);
}

// Ordering is by UTF-16 code unit, so uppercase letters come before lowercase: 'A' (0x41) < 'Z'
// (0x5A) < 'a' (0x61) gives Angus, Zebu, angus.
void TestBreeds::listsBreedsInCodeUnitOrderWithDescriptions()
{
    addBreed(QStringLiteral("Zebu"), QStringLiteral("Humped cattle"));
    addBreed(QStringLiteral("angus"), QString());
    addBreed(QStringLiteral("Angus"));
    showPage();

    QCOMPARE(_page->title(), QStringLiteral("Breeds"));
    QStringList titles;
    QStringList subtitles;
    for (RecordRow *row : _page->findChildren<RecordRow *>()) {
        titles.append(row->title());
        // "-" marks a hidden subtitle; an empty description and a null description must both leave
        // it hidden.
        subtitles.append(row->findChild<QLabel *>(QStringLiteral("rowSubtitle"))->isVisible() ? row->subtitle()
                                                                                              : QStringLiteral("-"));
    }
    QCOMPARE(titles, (QStringList{QStringLiteral("Angus"), QStringLiteral("Zebu"), QStringLiteral("angus")}));
    QCOMPARE(subtitles, (QStringList{QStringLiteral("-"), QStringLiteral("Humped cattle"), QStringLiteral("-")}));
    QVERIFY(!_page->findChild<QLabel *>(QStringLiteral("emptyText"))->isVisible());
}

void TestBreeds::showsTwoLineTextWhenThereAreNoBreeds()
{
    showPage();
    auto *empty = _page->findChild<QLabel *>(QStringLiteral("emptyText"));
    QVERIFY(empty->isVisible());
    QCOMPARE(empty->text(), QStringLiteral("No breeds found.\nTap + to add a breed."));
}

void TestBreeds::reportsABreedThatCannotBeRead()
{
    // A blob is no text: the row cannot be read as a breed.
    _env->exec(QStringLiteral("INSERT INTO Breeds (name) VALUES (X'00')"));
    showPage();
    // The error arrives asynchronously, so the check retries; with no breed loaded, the empty text
    // shows as well.
    QTRY_VERIFY(_messages->last().startsWith(QStringLiteral("Error loading breeds: ")));
    QVERIFY(_page->findChild<QLabel *>(QStringLiteral("emptyText"))->isVisible());
}

void TestBreeds::addButtonOpensNewFormAndListReloadsWhenItCloses()
{
    showPage();
    auto *add = findByAccessibleName<QToolButton>(_root.get(), QStringLiteral("Add New Breed"));
    QVERIFY(add);
    QTest::mouseClick(add, Qt::LeftButton);
    QPointer<BreedDetails> form;
    // The form is assigned inside the retried condition; being a QPointer, it turns null once the
    // form is destroyed after backRequested.
    QTRY_VERIFY((form = _root->findChild<BreedDetails *>()) && form->isVisible());
    QCOMPARE(form->title(), QStringLiteral("New Breed"));

    // The breed is inserted directly while the form is open and nothing is typed into the form, so
    // its row appearing after the form closes shows that the list reloads.
    addBreed(QStringLiteral("Dexter"));
    emit form->backRequested();
    QTRY_VERIFY(!form);
    QTRY_VERIFY(rowOf(QStringLiteral("Dexter")));
}

void TestBreeds::rowOpensFormForItsBreed()
{
    addBreed(QStringLiteral("Dexter"), QStringLiteral("Small"));
    showPage();
    QTest::mouseClick(rowOf(QStringLiteral("Dexter")), Qt::LeftButton);
    BreedDetails *form = nullptr;
    QTRY_VERIFY((form = _root->findChild<BreedDetails *>()) && form->isVisible());
    QCOMPARE(form->title(), QStringLiteral("Edit Breed"));
    QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("breedNameInput"))->text(), QStringLiteral("Dexter"));
}

void TestBreeds::deletionAsksFirst_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain name") << QStringLiteral("Angus");
    QTest::newRow("name that looks like markup") << QStringLiteral("<b>Bold</b> & Co");
    // A 300-character word has no break opportunity, so it tests that the dialog width stays
    // bounded.
    QTest::newRow("one very long word") << QString(300, QLatin1Char('W'));
}

// The question names the breed literally, on four lines, in a dialog wide enough not to squeeze them.
void TestBreeds::deletionAsksFirst()
{
    QFETCH(QString, name);
    addBreed(name);
    showPage();
    pressDelete(name);
    QDialog *dialog = visibleDialog(QStringLiteral("confirmDialog"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Delete Breed"));
    const QString expected = QStringLiteral("Are you sure you want to delete \"%1\"? This will:\n"
                                            "\u2022 Reset all animals of this breed to \"No Breed\"\n"
                                            "\u2022 Delete all custom field values for these animals\n"
                                            "\u2022 Delete all custom field definitions for this breed")
                                 .arg(name);
    auto *message = dialog->findChild<QLabel *>(QStringLiteral("confirmMessage"));
    QVERIFY(message);
    QCOMPARE(message->text(), expected);
    QCOMPARE(message->textFormat(), Qt::PlainText);
    QVERIFY(message->width() >= 400);
    QVERIFY(dialog->width() < 640); // a long name wraps or is cut; it never widens the dialog
    // Cancelling closes the dialog before the test ends.
    QVERIFY(answerDialog(QStringLiteral("confirmDialog"), QStringLiteral("Cancel")));
}

void TestBreeds::cancellingDeletionChangesNothing()
{
    const Fixture f = addFixture();
    showPage();
    // Created before the delete button is pressed, so a run that ends in Cancel is still counted.
    OperationWatch deleting(_page, QStringLiteral("deleteBreed"));
    pressDelete(QStringLiteral("Angus"));
    // The empty log at the end shows that cancelling issues no statement at all, not even a BEGIN.
    StatementLog log(_env->database());
    QVERIFY(answerDialog(QStringLiteral("confirmDialog"), QStringLiteral("Cancel")));
    QTRY_COMPARE(deleting.runs(), 1);

    // Closing the dialog without an answer counts as Cancel too.
    pressDelete(QStringLiteral("Angus"));
    visibleDialog(QStringLiteral("confirmDialog"))->close();
    QTRY_COMPARE(deleting.runs(), 2);

    QVERIFY(log.statements().isEmpty());
    QVERIFY(_messages->texts().isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Animals WHERE breedId = ?"), {f.breedA}), 3);
    QVERIFY(rowOf(QStringLiteral("Angus")));
}

void TestBreeds::deletionCascadesOverTheBreedsAnimals()
{
    const Fixture f = addFixture();
    showPage();
    pressDelete(QStringLiteral("Angus"));
    StatementLog log(_env->database());
    // The deletion is checked as one transaction: a SELECT finds the breed's animals, their values
    // go by animal id, then the animals are reset, then the breed's fields and the breed itself
    // are deleted.
    QVERIFY(answerDialog(QStringLiteral("confirmDialog"), QStringLiteral("Delete")));
    QTRY_COMPARE(_messages->texts(), QStringList{QStringLiteral("Breed deleted successfully")});
    QTRY_VERIFY(!rowOf(QStringLiteral("Angus")));
    QVERIFY(rowOf(QStringLiteral("Hereford")));

    QStringList expected{
        QStringLiteral("BEGIN IMMEDIATE"),
        QStringLiteral("SELECT * FROM \"Animals\" WHERE breedId = ?"),
        QStringLiteral("DELETE FROM \"CustomFieldValues\" WHERE animalId IN (?,?,?)"),
        QStringLiteral("UPDATE \"Animals\" SET \"breedId\" = ? WHERE breedId = ?"),
        QStringLiteral("DELETE FROM \"CustomFields\" WHERE breedId = ?"),
        QStringLiteral("DELETE FROM \"Breeds\" WHERE id = ?"),
        QStringLiteral("COMMIT"),
    };
    // Only the first seven statements are compared, so any statements logged after COMMIT are not
    // checked.
    QCOMPARE(log.statements().mid(0, 7), expected);

    // The three animals stay, without breed and without any value; the other breed is untouched.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Animals WHERE breedId IS NULL")), 3);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Animals")), 4);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CustomFieldValues WHERE animalId != ?"), {f.animalB}), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CustomFieldValues WHERE animalId = ?"), {f.animalB}), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CustomFields WHERE breedId = ?"), {f.breedA}), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CustomFields WHERE breedId = ?"), {f.breedB}), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Breeds")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Animals WHERE id = ? AND breedId = ?"), {f.animalB, f.breedB}),
             1);
}

// With no animals, no value deletion may be issued, yet the animal reset still runs once.
void TestBreeds::deletionOfBreedWithoutAnimalsSkipsTheirValues()
{
    const Id lonely = addBreed(QStringLiteral("Lonely"));
    addField(lonely, QStringLiteral("Colour"));
    addFixture();
    showPage();
    pressDelete(QStringLiteral("Lonely"));
    StatementLog log(_env->database());
    QVERIFY(answerDialog(QStringLiteral("confirmDialog"), QStringLiteral("Delete")));
    QTRY_COMPARE(_messages->texts(), QStringList{QStringLiteral("Breed deleted successfully")});

    const QStringList statements = log.statements();
    QCOMPARE(statements.filter(QStringLiteral("CustomFieldValues")), QStringList());
    QCOMPARE(statements.filter(QStringLiteral("UPDATE")).size(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CustomFields WHERE breedId = ?"), {lonely}), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Breeds WHERE id = ?"), {lonely}), 0);
    // All 8 fixture values belong to other breeds' animals and must survive.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CustomFieldValues")), 8);
}

void TestBreeds::failedStepChangesNothing_data()
{
    QTest::addColumn<QString>("event");
    // Each row makes one step of the deletion fail: the whole deletion is undone.
    QTest::newRow("values") << QStringLiteral("BEFORE DELETE ON CustomFieldValues");
    QTest::newRow("animals") << QStringLiteral("BEFORE UPDATE ON Animals");
    QTest::newRow("fields") << QStringLiteral("BEFORE DELETE ON CustomFields");
    QTest::newRow("breed") << QStringLiteral("BEFORE DELETE ON Breeds");
}

void TestBreeds::failedStepChangesNothing()
{
    QFETCH(QString, event);
    addFixture();
    // The trigger fires on the event named by the row and raises "injected", which the page
    // reports in its error message.
    injectFailure(*_env, event);
    showPage();
    const QByteArray before = databaseFileBytes(*_env);
    OperationWatch deleting(_page, QStringLiteral("deleteBreed"));
    QVERIFY(deleting.isValid());
    pressDelete(QStringLiteral("Angus"));
    QVERIFY(answerDialog(QStringLiteral("confirmDialog"), QStringLiteral("Delete")));
    QTRY_COMPARE(deleting.runs(), 1);
    // Comparing the whole list also proves that no success message was shown.
    QCOMPARE(_messages->texts(), QStringList{QStringLiteral("Error deleting breed: injected")});
    QCOMPARE(databaseFileBytes(*_env), before);
    QVERIFY(rowOf(QStringLiteral("Angus")));
}

void TestBreeds::deletionRunsToItsEndAfterTheListCloses()
{
    const Fixture f = addFixture();
    showPage();
    pressDelete(QStringLiteral("Angus"));
    // Taken after the dialog opens and before it is answered, so the deletion's database work
    // waits until release.
    auto held = std::make_unique<WorkerHold>(_env->database());
    QVERIFY(answerDialog(QStringLiteral("confirmDialog"), QStringLiteral("Delete")));
    QTRY_VERIFY(!visibleDialog(QStringLiteral("confirmDialog")));
    // Choosing another destination discards the list while its first statement waits.
    _root->setHome(new QWidget);
    // The page must be gone before the held work is let go.
    QTRY_VERIFY(!_page);
    held->release();

    // The deletion finishes asynchronously after release, so the first check retries.
    QTRY_COMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Breeds WHERE id = ?"), {f.breedA}), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CustomFields WHERE breedId = ?"), {f.breedA}), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Animals WHERE breedId IS NULL")), 3);
    // Only Dot's value is left.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CustomFieldValues")), 1);
    // No message is expected once the page is gone; the database changes alone show that the
    // deletion finished.
    QVERIFY(_messages->texts().isEmpty());
}

// QTEST_MAIN supplies main with a QApplication; the moc include is needed because this Q_OBJECT
// class is declared in the .cpp file.
QTEST_MAIN(TestBreeds)
#include "test_breeds.moc"
