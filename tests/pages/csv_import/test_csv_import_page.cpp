/*
 * Drives the CSV import page through preview and import against a fresh register that holds two
 * animals named Twin and one Queen. Each test writes its bytes to a temporary herd.csv, pushes a
 * CsvImportPage onto a newly shown root, and waits on the page's named operations (loadImport,
 * planImport, runImport) before it reads labels, views and combo boxes found by object name. Any
 * changed choice starts a new plan, so the tests make changes inside replanAfter. The pushed
 * page's result is stored in _result, and database queries then show what was written.
 */
#include "pages/csv_import/csv_import_page.h"
#include "pages/csv_import/duplicate_list_model.h"
#include "support/fake_platform.h"
#include "support/photo_files.h"
#include "support/register_fixture.h"
#include "support/screen_driver.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Lines with every kind of problem: a day-or-month date, a sex word Kinlark does not know, a
// parent named by two animals of the register, a line without a name, one without a date, one
// with a cell too many, and an animal the register has already.
const QByteArray herdWithProblems = "Name;Gender;DOB;Father;Mother;Breed;Spitz: Colour\r\n"
                                    "Asta;bitch;04.05.2021;Twin;Queen;Spitz;white\r\n"
                                    "Bruno;gelding;05.05.2021;Asta's sire;;Spitz;black\r\n"
                                    ";m;01.01.2020;;;;\r\n"
                                    "Cora;f;;;;;\r\n"
                                    "Dino;m;01.01.2020;;;;;extra\r\n"
                                    "Queen;f;02.02.2016;;;;\r\n"
                                    "Emil;m;06.05.2021;Bruno;Asta;Spitz;brown\r\n";

} // namespace

class TestCsvImportPage : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init for each test; cleanup releases the window, then the files, then the
    // environment, so the page goes before the services and the file it uses.
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<QTemporaryDir> _files;
    std::unique_ptr<ShownRoot> _window;
    CsvImportPage *_page = nullptr;
    // The outer optional is set once the push delivers a result; the inner one holds the page's
    // value and is empty when the page was cancelled, as fileThatCannotBeImportedSaysWhy checks.
    std::optional<std::optional<QVariant>> _result;

    QString writeCsv(const QByteArray &bytes)
    {
        // The name never changes, which is why every expected status text begins with "herd.csv".
        const QString path = _files->filePath(QStringLiteral("herd.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return path;
    }

    // Pushes the preview of `bytes` and waits until it has read the file and planned once.
    bool openPreview(const QByteArray &bytes, bool expectPlan = true)
    {
        // Each preview gets a new root; the assignment destroys the previous window with its page.
        _window = std::make_unique<ShownRoot>(new QWidget);
        _page = new CsvImportPage(_env->services(), writeCsv(bytes));
        // Both watches exist before the push, so they are in place when the push starts the page's
        // loading and planning.
        OperationWatch loading(_page, QStringLiteral("loadImport"));
        OperationWatch planning(_page, QStringLiteral("planImport"));
        QCoro::connect(_window->root->navigator()->push(_page), this,
                       [this](std::optional<QVariant> result) { _result = result; });
        // With expectPlan false only loading is awaited, because a file that cannot be read never
        // plans.
        return loading.waitFor() && (!expectPlan || planning.waitFor());
    }

    template <typename T>
    T *child(const char *name) const
    {
        return _page->findChild<T *>(QString::fromLatin1(name));
    }
    QString counts() const { return child<QLabel>("importCounts")->text(); }
    QStringList problemRows() const
    {
        // Each row becomes "<column 0> <column 1>: <column 2>", e.g. "4 Skipped: no name": the
        // file line, the kind, then the message.
        QStringList rows;
        const QAbstractItemModel *model = child<QTableView>("importProblems")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << QStringLiteral("%1 %2: %3")
                        .arg(model->index(row, 0).data().toString(), model->index(row, 1).data().toString(),
                             model->index(row, 2).data().toString());
        return rows;
    }
    // Changes a choice and waits for the plan it starts.
    template <typename Change>
    bool replanAfter(Change change)
    {
        // The watch is made before the change because the change itself starts the plan.
        OperationWatch planning(_page, QStringLiteral("planImport"));
        change();
        return planning.waitFor();
    }
    void saveShot(const QString &name)
    {
        // Without KINLARK_SCREENSHOT_DIR set, no picture is taken and the call does nothing.
        const QString folder = qEnvironmentVariable("KINLARK_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        // A tab just chosen lays itself out on a posted request: the picture shows it laid out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        _window->root->grab().save(QDir(folder).filePath(name));
    }

private slots:
    void init()
    {
        // The register gets two sires named Twin born a day apart and a Queen born 2016-02-02, the
        // same name and date as the herd's Queen line, which makes that line a duplicate; later
        // asserts take the two Twins as ids 1 and 2.
        _env = std::make_unique<TestEnvironment>();
        _files = std::make_unique<QTemporaryDir>();
        _result.reset();
        insertAnimalRow(*_env, QStringLiteral("Twin"), QStringLiteral("m"), QStringLiteral("2017-03-03T00:00:00.000"));
        insertAnimalRow(*_env, QStringLiteral("Twin"), QStringLiteral("m"), QStringLiteral("2017-03-04T00:00:00.000"));
        insertAnimalRow(*_env, QStringLiteral("Queen"), QStringLiteral("f"), QStringLiteral("2016-02-02T00:00:00.000"));
    }
    void cleanup()
    {
        _window.reset();
        _files.reset();
        _env.reset();
    }

    void previewListsProblemsBeforeWriting()
    {
        QVERIFY(openPreview(herdWithProblems));
        // Each tester is parented to the page, so it checks its model for as long as the page
        // lives and reports any breach of the model rules as a QtTest failure.
        for (QAbstractItemModel *model :
             {child<QTableView>("importProblems")->model(), child<QListView>("parentQuestions")->model(),
              child<QListView>("duplicates")->model()})
            new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, _page);
        QCOMPARE(
            child<QLabel>("importStatus")->text(),
            QStringLiteral("herd.csv: read as UTF-8, semicolon-separated. Nothing is written until you press Import."));
        // Worked counts: 3 new animals are Asta, Bruno and Emil; 4 skipped lines are the nameless
        // one, the dateless one, the one with an extra cell and Queen; 3 warnings are Asta's two
        // Twins plus the two on Bruno's line.
        QCOMPARE(counts(),
                 QStringLiteral("3 new animals · 4 lines skipped · 1 new breed · 1 new field · 3 warnings\n"
                                "New breeds: Spitz\nNew fields: Spitz: Colour"));
        QCOMPARE(problemRows(),
                 (QStringList{"2 Warning: 2 animals are named \"Twin\": sire left unknown unless you pick one",
                              "3 Warning: the sex \"gelding\" is not one Kinlark knows: imported as unknown (line 3)",
                              "3 Warning: no animal is named \"Asta's sire\": sire left unknown", "4 Skipped: no name",
                              "5 Skipped: no date of birth", "6 Skipped: 8 cells where the header has 7",
                              "7 Skipped: Queen, born 2016-02-02, is already in the register"}));
        // Dates such as 04.05.2021 read two ways: nothing can be imported until the order is chosen.
        QVERIFY(child<QComboBox>("dateOrder")->isVisible());
        // Disabled because the date order is still unresolved.
        QVERIFY(!child<QPushButton>("runImportButton")->isEnabled());
        saveShot(QStringLiteral("csv-preview-problems.png"));
        // Three rows are the ones from init: the preview wrote nothing.
        QCOMPARE(_env->query(QStringLiteral("SELECT count(*) AS n FROM Animals"))[0].value(u"n"),
                 Value(std::int64_t(3)));
    }

    void choicesChangeWhatIsImported()
    {
        QVERIFY(openPreview(herdWithProblems));
        // Index 2 is the order that reads 04.05.2021 as 5 April, as Asta's stored 2021-04-05 later
        // shows; once chosen, the button enables.
        QVERIFY(replanAfter([this] { child<QComboBox>("dateOrder")->setCurrentIndex(2); }));
        QVERIFY(child<QPushButton>("runImportButton")->isEnabled());

        // The first Twin of the register is Asta's sire.
        auto *questions = child<QListView>("parentQuestions");
        // Tab 2 holds the parent questions; question 0 is Asta's sire "Twin".
        child<QTabWidget>("importTabs")->setCurrentIndex(2);
        questions->setCurrentIndex(questions->model()->index(0, 0));
        auto *pick = child<QComboBox>("parentPick");
        // Three entries, of which index 1 stands for the first Twin, as the question text then
        // shows.
        QCOMPARE(pick->count(), 3);
        QVERIFY(replanAfter([pick] {
            pick->setCurrentIndex(1);
            // setCurrentIndex alone does not emit activated, so the test emits it to act as a
            // user's pick.
            emit pick->activated(1);
        }));
        QCOMPARE(questions->model()->index(0, 0).data().toString(),
                 QStringLiteral("Line 2: sire \"Twin\": Twin (in the register, born 2017-03-03)"));
        // Bruno's sire is named by no animal: it is found in the register by a part of its name.
        questions->setCurrentIndex(questions->model()->index(1, 0));
        // No animal is named "Asta's sire", so before any search the pick holds a single entry.
        QCOMPARE(pick->count(), 1);
        // Typing in mixed case still matches both Twins, which raises the count to 3.
        QTest::keyClicks(child<QLineEdit>("parentSearch"), QStringLiteral("tWI"));
        QCOMPARE(pick->count(), 3);
        QCOMPARE(pick->itemText(2), QStringLiteral("Twin (in the register, born 2017-03-04)"));
        QVERIFY(replanAfter([pick] {
            pick->setCurrentIndex(2);
            emit pick->activated(2);
        }));
        QCOMPARE(questions->model()->index(1, 0).data().toString(),
                 QStringLiteral("Line 3: sire \"Asta's sire\": Twin (in the register, born 2017-03-04)"));
        // Queen is imported once more after all.
        auto *duplicates = child<QListView>("duplicates");
        // Checking the first duplicate brings Queen back: 4 new animals and 3 skipped lines.
        QVERIFY(replanAfter([duplicates] {
            duplicates->model()->setData(duplicates->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        }));
        QVERIFY(counts().startsWith(QStringLiteral("4 new animals · 3 lines skipped")));
        saveShot(QStringLiteral("csv-preview-choices.png"));

        OperationWatch importing(_page, QStringLiteral("runImport"));
        QTest::mouseClick(child<QPushButton>("runImportButton"), Qt::LeftButton);
        QVERIFY(importing.waitFor());
        // The result arrives after the import has finished, so it is polled for.
        QTRY_VERIFY(_result.has_value());
        QCOMPARE(_result->value_or(QVariant()).toString(),
                 QStringLiteral("Imported 4 animals, 1 new breed, 1 new field; 3 rows skipped"));
        const Rows asta = _env->query(QStringLiteral("SELECT * FROM Animals WHERE name = 'Asta'"));
        QCOMPARE(asta.size(), std::size_t(1));
        QCOMPARE(asta[0].value(u"dateOfBirth"), Value(QStringLiteral("2021-04-05T00:00:00.000")));
        // Id 1 is the first Twin inserted in init, the one picked for Asta.
        QCOMPARE(asta[0].value(u"sireId"), Value(std::int64_t(1)));
        const Rows emil = _env->query(QStringLiteral(
            "SELECT a.name AS name, s.name AS sire, d.name AS dam FROM Animals a JOIN Animals s ON s.id = a.sireId "
            "JOIN Animals d ON d.id = a.damId WHERE a.name = 'Emil'"));
        QCOMPARE(emil.size(), std::size_t(1));
        QCOMPARE(emil[0].value(u"sire"), Value(QStringLiteral("Bruno")));
        const Rows bruno = _env->query(QStringLiteral("SELECT sireId FROM Animals WHERE name = 'Bruno'"));
        QCOMPARE(bruno.size(), std::size_t(1));
        // Id 2 is the second Twin, picked for Bruno through the search.
        QCOMPARE(bruno[0].value(u"sireId"), Value(std::int64_t(2)));
    }

    void changingAColumnMapping()
    {
        // Comma-separated with lower-case headers; "notes" matches no target and is listed as not
        // imported.
        QVERIFY(openPreview("name,dob,notes\r\nA,2020-01-01,x\r\n"));
        QCOMPARE(counts(),
                 QStringLiteral("1 new animal · 0 lines skipped · 0 new breeds · 0 new fields · 0 warnings\n"
                                "Not imported: notes"));
        // "notes" as the name: the first line has a name of "x".
        auto *notes = _page->findChild<QComboBox *>(QStringLiteral("column2"));
        QVERIFY(notes);
        QCOMPARE(notes->currentText(), QStringLiteral("Not imported"));
        QVERIFY(replanAfter([notes] { notes->setCurrentIndex(notes->findText(QStringLiteral("Sire (name)"))); }));
        QCOMPARE(problemRows(), QStringList{"2 Warning: no animal is named \"x\": sire left unknown"});
    }

    // A breeder's own column becomes a field of each row's breed, shown before anything is written.
    void previewShowsTheFieldItWillCreate()
    {
        // The Colour header has no breed prefix, yet it becomes a field of each row's breed, here
        // Spitz.
        QVERIFY(openPreview("Name;Sex;DOB;Father;Mother;Breed;Colour\r\n"
                            "Asta;f;2021-05-04;;;Spitz;white\r\nBruno;m;2021-05-05;;;Spitz;black\r\n"));
        QCOMPARE(counts(),
                 QStringLiteral("2 new animals · 0 lines skipped · 1 new breed · 1 new field · 0 warnings\n"
                                "New breeds: Spitz\nNew fields: Spitz: Colour"));
        child<QTabWidget>("importTabs")->setCurrentIndex(1);
        // column6 is the seventh column, Colour.
        QCOMPARE(child<QComboBox>("column6")->currentText(), QStringLiteral("Field of the row's breed: Colour"));
        saveShot(QStringLiteral("csv-preview-colour.png"));

        OperationWatch importing(_page, QStringLiteral("runImport"));
        QTest::mouseClick(child<QPushButton>("runImportButton"), Qt::LeftButton);
        QVERIFY(importing.waitFor());
        QTRY_VERIFY(_result.has_value());
        const Rows values = _env->query(QStringLiteral(
            "SELECT a.name AS name, f.fieldName AS field, v.value AS value FROM CustomFieldValues v "
            "JOIN Animals a ON a.id = v.animalId JOIN CustomFields f ON f.id = v.customFieldId ORDER BY a.name"));
        QCOMPARE(values.size(), std::size_t(2));
        QCOMPARE(values[0].value(u"field"), Value(QStringLiteral("Colour")));
        // Rows are ordered by name, so index 1 is Bruno and holds "black".
        QCOMPARE(values[1].value(u"value"), Value(QStringLiteral("black")));
    }

    // A file of thousands of columns: the mapping shows a page of them at a time, and an import
    // that would create more than 50 fields asks first.
    void wideFileAsksBeforeCreatingManyFields_data()
    {
        // Each row gives the number of field columns, the dialog answer (empty when no dialog is
        // expected) and how many Ada rows should then exist.
        QTest::addColumn<int>("fields");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("imported");
        QTest::newRow("50 fields: no question") << 50 << QString() << 1;
        QTest::newRow("51 fields: asked, imported") << 51 << QStringLiteral("Import") << 1;
        // 9997 field columns plus Name, DOB and Breed make the 10,000 columns of the row name.
        QTest::newRow("10,000 columns: asked, cancelled") << 9997 << QStringLiteral("Cancel") << 0;
    }
    void wideFileAsksBeforeCreatingManyFields()
    {
        QFETCH(int, fields);
        QFETCH(QString, answer);
        QFETCH(int, imported);
        QByteArray header("Name,DOB,Breed");
        QByteArray line("Ada,2020-01-01,Angus");
        for (int field = 1; field <= fields; ++field) {
            // Each "Angus: Extra N" header names a field of the Angus breed, so N fields are
            // planned.
            header += ",Angus: Extra " + QByteArray::number(field);
            line += "," + QByteArray::number(field);
        }
        QVERIFY(openPreview(header + "\r\n" + line + "\r\n"));
        QVERIFY(counts().startsWith(
            QStringLiteral("1 new animal · 0 lines skipped · 1 new breed · %1 new fields").arg(fields)));
        // The combo boxes of one page of columns, not one per column.
        QVERIFY(child<QWidget>("columnMapping")->findChildren<QComboBox *>().size() <= 50);

        OperationWatch importing(_page, QStringLiteral("runImport"));
        QTest::mouseClick(child<QPushButton>("runImportButton"), Qt::LeftButton);
        // Only rows with an answer expect the confirm dialog, whose title carries the field count.
        if (!answer.isEmpty()) {
            QTRY_VERIFY(visibleDialog(QStringLiteral("confirmDialog")));
            QCOMPARE(visibleDialog(QStringLiteral("confirmDialog"))
                         ->findChild<QLabel *>(QStringLiteral("confirmTitle"))
                         ->text(),
                     QStringLiteral("Create %1 new fields?").arg(fields));
            QVERIFY(answerDialog(QStringLiteral("confirmDialog"), answer));
        }
        QVERIFY(importing.waitFor());
        QCOMPARE(_env->query(QStringLiteral("SELECT count(*) AS n FROM Animals WHERE name = 'Ada'"))[0].value(u"n"),
                 Value(std::int64_t(imported)));
        // A cancelled import leaves the page open, so no result is delivered.
        if (imported == 1)
            QTRY_VERIFY(_result.has_value());
        else
            QVERIFY(!_result.has_value());
    }

    void mappingOfManyColumnsIsPaged()
    {
        QByteArray header("Name,DOB");
        QByteArray line("Ada,2020-01-01");
        // Name and DOB plus 120 note columns make 122 columns.
        for (int column = 1; column <= 120; ++column) {
            header += ",Note " + QByteArray::number(column);
            line += ",x";
        }
        QVERIFY(openPreview(header + "\r\n" + line + "\r\n"));
        // The summary names the first ten unmapped notes and counts the rest: 120 - 10 = 110 more.
        QVERIFY(
            counts().endsWith(QStringLiteral("Not imported: Note 1, Note 2, Note 3, Note 4, Note 5, Note 6, Note 7, "
                                             "Note 8, Note 9, Note 10 and 110 more")));
        child<QTabWidget>("importTabs")->setCurrentIndex(1);
        auto *mapping = child<QWidget>("columnMapping");
        // The first page shows column0 to column49, fifty combo boxes.
        QVERIFY(_page->findChild<QComboBox *>(QStringLiteral("column49")));
        QVERIFY(!_page->findChild<QComboBox *>(QStringLiteral("column50")));
        QTest::mouseClick(findButton(mapping, QStringLiteral("Next columns")), Qt::LeftButton);
        // Next replaces the first page with one starting at column50.
        QTRY_VERIFY(_page->findChild<QComboBox *>(QStringLiteral("column50")));
        QVERIFY(!_page->findChild<QComboBox *>(QStringLiteral("column49")));
        // A choice on a page stays when another page is shown.
        auto *note = _page->findChild<QComboBox *>(QStringLiteral("column60"));
        // column60 lies on the second page; mapping it as sire starts a plan like any other
        // choice.
        QVERIFY(replanAfter([note] { note->setCurrentIndex(note->findText(QStringLiteral("Sire (name)"))); }));
        QCOMPARE(problemRows(), QStringList{"2 Warning: no animal is named \"x\": sire left unknown"});
        QTest::mouseClick(findButton(mapping, QStringLiteral("Previous columns")), Qt::LeftButton);
        // Going back and forth rebuilds the combo boxes, and the mapping of column60 must survive.
        QTRY_VERIFY(_page->findChild<QComboBox *>(QStringLiteral("column0")));
        QTest::mouseClick(findButton(mapping, QStringLiteral("Next columns")), Qt::LeftButton);
        QTRY_VERIFY(_page->findChild<QComboBox *>(QStringLiteral("column60")));
        QCOMPARE(_page->findChild<QComboBox *>(QStringLiteral("column60"))->currentText(),
                 QStringLiteral("Sire (name)"));
    }

    void fileThatCannotBeImportedSaysWhy()
    {
        // The quote never closes, so loading fails and no plan is awaited.
        QVERIFY(openPreview("name,dob\r\nA,\"2020\r\n", false));
        QCOMPARE(child<QLabel>("importStatus")->text(),
                 QStringLiteral("herd.csv cannot be imported. A quote opened on line 2 is never closed, so the rest of "
                                "the file would be one cell."));
        QVERIFY(!child<QPushButton>("runImportButton")->isEnabled());
        QTest::mouseClick(child<QPushButton>("cancelImport"), Qt::LeftButton);
        QTRY_VERIFY(_result.has_value());
        // Cancel delivers a result that holds no value.
        QVERIFY(!_result->has_value());
    }

    void failedImportWritesNothingAndSaysWhy()
    {
        QVERIFY(openPreview("name,dob\r\nA,2020-01-01\r\nB,2020-01-02\r\n"));
        // The trigger aborts only B's insert; A would be written before it.
        _env->exec(QStringLiteral("CREATE TRIGGER injected_failure BEFORE INSERT ON Animals WHEN NEW.name = 'B' "
                                  "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        OperationWatch importing(_page, QStringLiteral("runImport"));
        QTest::mouseClick(child<QPushButton>("runImportButton"), Qt::LeftButton);
        QVERIFY(importing.waitFor());
        QCOMPARE(_window->messageTexts(), QStringList{"Error importing animals: injected"});
        QCOMPARE(child<QLabel>("importStatus")->text(), QStringLiteral("Nothing of the file was imported: injected"));
        // Still three rows: A was not kept either, so the import writes all or nothing.
        QCOMPARE(_env->query(QStringLiteral("SELECT count(*) AS n FROM Animals"))[0].value(u"n"),
                 Value(std::int64_t(3)));
        // A failed import leaves the page open.
        QVERIFY(!_result.has_value());
    }
};

QTEST_MAIN(TestCsvImportPage)
#include "test_csv_import_page.moc"
