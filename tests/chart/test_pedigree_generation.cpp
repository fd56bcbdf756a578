/*
 * Drives an animal form's pedigree feature end to end through PedigreeDriver, over a fresh
 * TestEnvironment per test. The tests cover the options the dialog offers, the PDF written into
 * the pedigree folder, the path stored on the animal record, the status message and the file
 * handed to the file opener. HeldDocumentsFolder pauses a generation run where it asks for the
 * documents folder, so a test can close the form or change its breed mid-run before releasing it.
 * Tests that install such a folder rely on cleanup to put the standard folder back. Failure rows
 * check that the record still points at an earlier file that exists.
 */
#include "support/file_contents.h"
#include "support/pedigree_fixture.h"

#include "platform/standard_documents_folder.h"
#include "toolkit/navigator.h"

#include <QPromise>
#include <QThreadPool>

#include <QLabel>
#include <QLineEdit>

#include <sys/stat.h>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Group 1 is the sanitised animal name and group 2 the 13-digit millisecond time; the anchored
// suffix leaves the last underscore and digits to group 2 even if the name holds underscores.
const QRegularExpression fileNamePattern(QStringLiteral("^pedigree_(.*)_(\\d{13})\\.pdf$"));

// A documents folder whose answer the test gives when it chooses.
class HeldDocumentsFolder : public DocumentsFolder
{
public:
    // The promise is started at construction, so the future handed out by path() stays running
    // until release.
    explicit HeldDocumentsFolder(QString path) : _path(std::move(path)) { _answer.start(); }
    ~HeldDocumentsFolder() override { release(); }

    // Records that the run got this far and returns a future that only finishes on release.
    QFuture<QString> path() override
    {
        asked = true;
        return _answer.future();
    }
    void release()
    {
        // Makes release idempotent: the destructor calls it too, so a test that already released
        // adds no second result.
        if (_answer.future().isFinished())
            return;
        _answer.addResult(_path);
        _answer.finish();
    }

    bool asked = false;

private:
    QString _path;
    QPromise<QString> _answer;
};

// Inode number of a path, used to show that the second chart is a different file and not the first
// one renamed.
ino_t inodeOf(const QString &path)
{
    // Value-initialised, so every field starts at zero.
    struct stat status
    {};
    stat(QFile::encodeName(path).constData(), &status);
    return status.st_ino;
}

} // namespace

class TestPedigreeGeneration : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init for every test, so no database or files carry over between tests.
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<PedigreeDriver> _driver;
    // Set by animalWithOldPedigree; the failure and closed-form tests check it still exists and
    // stays recorded.
    QString _oldFile;

    // Replaces any earlier driver, so one form is open at a time; the reference stays valid until
    // the next open or cleanup.
    PedigreeDriver &open(Id animalId)
    {
        _driver = std::make_unique<PedigreeDriver>(*_env, animalId);
        return *_driver;
    }
    // An animal whose record points at an earlier pedigree file outside the pedigree folder.
    Id animalWithOldPedigree(bool fileExists = true)
    {
        const Id id = addAnimal(*_env, QStringLiteral("Bella"));
        // Placed under "old", outside the pedigree folder, so pedigreeFiles() never counts it.
        _oldFile = _env->documentsPath() + QStringLiteral("/old/pedigree_Bella_1.pdf");
        if (fileExists)
            writeFile(_oldFile, "%PDF-1.3 old");
        // Written straight into the database, so the form opens already pointing at this path.
        _env->exec(QStringLiteral("UPDATE Animals SET pedigreePath = ? WHERE id = ?"), {_oldFile, id});
        return id;
    }
    // An empty optional means no pedigree path is recorded.
    std::optional<QString> recordedPath(Id id) { return _env->storedAnimal(id).pedigreePath; }

private slots:
    void init() { _env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // The driver goes first because it was built over *_env.
        _driver.reset();
        _env.reset();
        // PlatformServices is process-wide, so a HeldDocumentsFolder installed by a test would
        // otherwise outlive it.
        PlatformServices::instance().setDocumentsFolder(std::make_shared<StandardDocumentsFolder>());
    }

    void buttonOnlyForSavedAnimals()
    {
        // A form opened without an animal id is an unsaved record and must offer no Pedigree
        // button.
        OpenedForm unsaved(_env->services());
        QVERIFY(!unsaved.byName<QToolButton>(QStringLiteral("Pedigree")));
        PedigreeDriver &saved = open(addAnimal(*_env, QStringLiteral("Bella")));
        QVERIFY(saved.pedigreeButton());
        QCOMPARE(saved.pedigreeButton()->toolTip(), QStringLiteral("Pedigree"));
    }

    void optionsDependOnTheRecordedPath_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("secondLines");
        QTest::newRow("no pedigree yet") << false << QStringList{"Generate Pedigree"} << QStringList{};
        // The path is recorded but its file is missing, so the offered entries follow the stored
        // path alone, not whether the file exists.
        QTest::newRow("recorded, file deleted outside")
            << true << QStringList{"Open Existing Pedigree", "Generate New Pedigree"}
            << QStringList{"This will replace the existing file"};
    }

    void optionsDependOnTheRecordedPath()
    {
        QFETCH(bool, recorded);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, secondLines);
        PedigreeDriver &driver =
            open(recorded ? animalWithOldPedigree(false) : addAnimal(*_env, QStringLiteral("Bella")));
        QDialog *dialog = driver.openOptions();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Pedigree Options"));
        QStringList texts;
        for (auto *button : dialog->findChildren<QPushButton *>())
            texts << button->text();
        // QStringList comparison is order-sensitive, so this also checks the order of the entries.
        QCOMPARE(texts, entries);
        QStringList hints;
        for (auto *label : dialog->findChildren<QLabel *>(QStringLiteral("secondLine")))
            hints << label->text();
        QCOMPARE(hints, secondLines);

        // A click beside the panel closes it without any action.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
        // Polled because the dialog goes away asynchronously.
        QTRY_VERIFY(!driver.options());
        QCOMPARE(driver.opened->window.messages->count(), 0);
        // Dismissing must not even create the pedigree folder.
        QVERIFY(!QDir(driver.pedigreeFolder()).exists());
    }

    void generationWritesRecordsAndOpensTheFile()
    {
        // The breed is set before the form opens, so the record write during generation must keep
        // breedId 7.
        _env->exec(QStringLiteral("INSERT INTO Breeds (id, name) VALUES (7, 'Collie')"));
        const Id id = addAnimal(*_env, QStringLiteral("Bella"));
        _env->exec(QStringLiteral("UPDATE Animals SET breedId = 7 WHERE id = ?"), {id});
        PedigreeDriver &driver = open(id);
        QVERIFY(!QDir(driver.pedigreeFolder()).exists());
        // Taken before generating, so the time in the file name must be at or after it.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        driver.generate();

        // The folder did not exist before, so generation created it and wrote exactly one file.
        QCOMPARE(driver.pedigreeFiles().size(), 1);
        const QString fileName = driver.pedigreeFiles().first();
        const auto match = fileNamePattern.match(fileName);
        QVERIFY2(match.hasMatch(), qPrintable(fileName));
        QCOMPARE(match.captured(1), QStringLiteral("Bella"));
        QCOMPARE_GE(match.captured(2).toLongLong(), before);
        const QString path = driver.pedigreeFolder() + QLatin1Char('/') + fileName;
        QCOMPARE(driver.lastMessage(), QStringLiteral("Pedigree saved to: ") + path);
        QCOMPARE(driver.lastMessageDuration(), 5000);
        // Opening is handed over asynchronously, hence QTRY.
        QTRY_COMPARE(driver.platform.fileOpener->openedPaths, QStringList{path});
        const Animal stored = _env->storedAnimal(id);
        QCOMPARE(stored.pedigreePath, std::optional<QString>(path));
        QCOMPARE(stored.breedId, OptionalId(7));
        // An empty string means qpdf found no problem in the written file.
        const QString problems = qpdfCheckProblems(path);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        // The dialog is built afresh and now offers the file; opening it hands it over again.
        QDialog *dialog = driver.openOptions();
        PedigreeDriver::entry(dialog, QStringLiteral("Open Existing Pedigree"))->click();
        // The same path goes to the opener again, so its list grows to two entries.
        QTRY_COMPARE(driver.platform.fileOpener->openedPaths.size(), 2);
    }

    // A chart made again replaces the first under a name of its own, the animal's name edited or not.
    void secondGenerationReplacesTheFirstFile_data()
    {
        QTest::addColumn<QString>("secondName");
        QTest::newRow("same name") << "Bella";
        QTest::newRow("name edited") << "Bella II";
    }
    void secondGenerationReplacesTheFirstFile()
    {
        QFETCH(QString, secondName);
        const Id id = animalWithOldPedigree();
        // Shared between the test and the clock lambda, so bumping it here changes what the
        // services read.
        auto clock = std::make_shared<qint64>(1'700'000'000'000);
        // A fixed clock keeps both names deterministic and one millisecond apart.
        _env->services().setClock([clock] { return *clock; });
        PedigreeDriver &driver = open(id);
        driver.generate();
        const QString first = driver.pedigreeFiles().value(0);
        const QString firstPath = driver.pedigreeFolder() + QLatin1Char('/') + first;
        // The first generation already removed the old file that lived outside the pedigree
        // folder.
        QVERIFY(!QFile::exists(_oldFile));
        QCOMPARE(recordedPath(id), std::optional<QString>(firstPath));
        const ino_t firstFile = inodeOf(firstPath);
        ++*clock; // a later millisecond, so the time in the name differs
        // The name is only edited in the form, yet it must name the second file.
        driver.opened->byName<QLineEdit>(QStringLiteral("Name *"))->setText(secondName);
        driver.generate();

        // One file is left: the first chart is gone, not kept beside the second.
        QCOMPARE(driver.pedigreeFiles().size(), 1);
        const QString second = driver.pedigreeFiles().first();
        const QString secondPath = driver.pedigreeFolder() + QLatin1Char('/') + second;
        QVERIFY(second != first);
        QCOMPARE(fileNamePattern.match(second).captured(1), secondName);
        // A different inode shows the second file is new, not the first one renamed.
        QVERIFY(inodeOf(secondPath) != firstFile);
        QCOMPARE(recordedPath(id), std::optional<QString>(secondPath));
        QCOMPARE(driver.lastMessage(), QStringLiteral("Pedigree saved to: ") + secondPath);
    }

    // A chart made again shows what changed since, in the register or in a photo file, and is
    // the same document when nothing did.
    void chartMadeAgainShowsWhatChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("sire renamed") << "sire";
        QTest::newRow("photo file rewritten") << "photo";
    }
    void chartMadeAgainShowsWhatChanged()
    {
        QFETCH(QString, change);
        // The photo file sits under animal_images in the documents folder and is given to the
        // sire.
        const QString photo =
            writeFile(_env->documentsPath() + QStringLiteral("/animal_images/rex.jpg"), jpegPhoto(QSize(600, 600)));
        const Id sire = addAnimal(*_env, QStringLiteral("Rex"), 0, 0, QStringLiteral("m"), photo);
        const Id id = addAnimal(*_env, QStringLiteral("Bella"), sire, 0, QStringLiteral("f"));
        PedigreeDriver &driver = open(id);
        driver.generate();
        const QString path = driver.pedigreeFolder() + QLatin1Char('/') + driver.pedigreeFiles().value(0);
        const QByteArray first = fileContents(path);
        // Samples a pixel of the chart rendered at 144 dpi left of the sire's name, where his
        // photo is drawn: 8 + 20 points left of the word and 4 below its top, doubled to go from
        // points to pixels.
        const auto photoColour = [&driver](const QString &sireName = QStringLiteral("Rex")) {
            const PdfReader reader = driver.lastDocument();
            const PdfWord rex = reader.wordsNamed(sireName).value(0);
            return reader.render(0, 144).pixelColor(qRound(2 * (rex.box.left() - 8 - 20)),
                                                    qRound(2 * (rex.box.top() + 4)));
        };
        // The first photo reads with blue within 30 of 40.
        QVERIFY(qAbs(photoColour().blue() - 40) < 30);
        if (change == "sire")
            _env->exec(QStringLiteral("UPDATE Animals SET name = 'Rexi' WHERE id = ?"), {sire});
        if (change == "photo") {
            // Same size, new colour: blue 200, so the second chart can be told apart.
            writeFile(photo, jpegPhoto(QSize(600, 600), QColor(40, 60, 200)));
            QFile file(photo);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The modification time is moved 5 s ahead, so it differs from the first photo's even
            // within the same second.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        }
        driver.generate();

        const QString again = driver.pedigreeFolder() + QLatin1Char('/') + driver.pedigreeFiles().value(0);
        // Each generation gets a new name, even when nothing changed.
        QVERIFY(again != path);
        // The bytes match exactly when nothing changed and differ otherwise.
        QCOMPARE(fileContents(again) == first, change == "nothing");
        QCOMPARE(driver.lastDocument().wordsNamed(QStringLiteral("Rexi")).size(), change == "sire" ? 1 : 0);
        // The photo is found by the sire's current name, since the word moves with a rename.
        QCOMPARE(qAbs(photoColour(change == "sire" ? QStringLiteral("Rexi") : QStringLiteral("Rex")).blue() - 200) < 30,
                 change == "photo");
    }

    void editedNameWithSeparatorNamesTheFileAndIsStored()
    {
        const Id id = addAnimal(*_env, QStringLiteral("Bella"));
        PedigreeDriver &driver = open(id);
        // Edited in the form only; generation must store it as typed while sanitising it for the
        // file name.
        driver.opened->byName<QLineEdit>(QStringLiteral("Name *"))->setText(QStringLiteral("A/B\tC"));
        driver.generate();
        const QString fileName = driver.pedigreeFiles().value(0);
        QCOMPARE(fileNamePattern.match(fileName).captured(1), QStringLiteral("A_B_C"));
        QCOMPARE(_env->storedAnimal(id).name, QStringLiteral("A/B\tC"));
    }

    void recordedFileDeletedOutsideIsReportedAndSkipped()
    {
        const Id id = animalWithOldPedigree(false);
        PedigreeDriver &driver = open(id);
        QDialog *dialog = driver.openOptions();
        PedigreeDriver::entry(dialog, QStringLiteral("Open Existing Pedigree"))->click();
        // The missing file is reported and nothing reaches the opener.
        QTRY_COMPARE(driver.lastMessage(), QStringLiteral("Pedigree file no longer exists"));
        QVERIFY(driver.platform.fileOpener->openedPaths.isEmpty());

        // A missing recorded file does not stop a new chart from being generated.
        driver.generate();
        QVERIFY(driver.lastMessage().startsWith(QLatin1String("Pedigree saved to: ")));
        QCOMPARE(driver.pedigreeFiles().size(), 1);
    }

    void openFailureIsReported()
    {
        PedigreeDriver &driver = open(addAnimal(*_env, QStringLiteral("Bella")));
        // The opener will fail with this text, which must appear after the "Error opening
        // pedigree: " prefix.
        driver.platform.fileOpener->failWith(QStringLiteral("no viewer"));
        driver.generate();
        QTRY_COMPARE(driver.lastMessage(), QStringLiteral("Error opening pedigree: no viewer"));
    }

    void formClosedBeforeTheRecordUpdateKeepsRecordAndPreviousFile()
    {
        const Id id = animalWithOldPedigree();
        PedigreeDriver &driver = open(id);
        // Installed after the form opens but before the click, so the run started by the click
        // asks this folder.
        auto folder = std::make_shared<HeldDocumentsFolder>(_env->documentsPath());
        PlatformServices::instance().setDocumentsFolder(folder);
        QDialog *dialog = driver.openOptions();
        QVERIFY(dialog);
        PedigreeDriver::entry(dialog, QStringLiteral("Generate New Pedigree"))->click();

        // The chart is laid out and the run waits for the folder: close the form now.
        QTRY_VERIFY(folder->asked);
        // Closes the form through its navigator while the run is held.
        Navigator::of(driver.opened->form)->pop(driver.opened->form);
        QTRY_VERIFY(driver.opened->form.isNull());
        // Counted after the close, so any message the run adds afterwards would show.
        const int messagesBefore = driver.opened->window.messages->count();
        folder->release();

        // The new file is still written; the record and the previous file are left as they were.
        QTRY_VERIFY(!driver.pedigreeFiles().filter(fileNamePattern).isEmpty());
        // The written file's answer reaches the closed form's run, which must stop there; a
        // record update it issued would be done once the database has answered.
        QThreadPool::globalInstance()->waitForDone();
        // Any answers that have already arrived are delivered now rather than left queued.
        deliverArrivedAnswers();
        // A query after the run so the check below sees the record as the database now holds it.
        _env->query(QStringLiteral("SELECT 1"));
        QCOMPARE(recordedPath(id), std::optional<QString>(_oldFile));
        QVERIFY(QFile::exists(_oldFile));
        QVERIFY(driver.platform.fileOpener->openedPaths.isEmpty());
        QCOMPARE(driver.opened->window.messages->count(), messagesBefore);
    }

    // A failure at any step leaves the record pointing at a file that exists.
    void failuresKeepTheRecordAndThePreviousFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("newFiles");
        // Every row expects 0 new files: none is written or the one written is removed.
        QTest::newRow("pedigrees folder cannot be created") << "folder"
                                                            << "Cannot create the folder" << 0;
        QTest::newRow("file cannot be written") << "write"
                                                << "Cannot write" << 0;
        QTest::newRow("photo is no image") << "photo"
                                           << "The photo of Bella cannot be printed: Cannot read image" << 0;
        QTest::newRow("truncated photo") << "truncated"
                                         << "The photo of Bella cannot be printed: Cannot read image" << 0;
        // The new file goes again: nothing refers to it.
        QTest::newRow("record update refused") << "update"
                                               << "update refused" << 0;
    }

    void failuresKeepTheRecordAndThePreviousFile()
    {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        QFETCH(int, newFiles);
        const Id id = animalWithOldPedigree();
        const QString pedigrees = _env->documentsPath() + QStringLiteral("/pedigrees");
        if (failure == QLatin1String("folder")) {
            // A plain file at the folder's path keeps the folder from being created.
            writeFile(pedigrees, "a file where the folder should be");
        } else if (failure == QLatin1String("write")) {
            // A folder in which no file can be created, even by root.
            QVERIFY(QFile::link(QStringLiteral("/proc/self"), pedigrees));
        } else if (failure == QLatin1String("photo") || failure == QLatin1String("truncated")) {
            const QByteArray jpeg = jpegPhoto(QSize(300, 300));
            const QString photo =
                writeFile(_env->documentsPath() + QStringLiteral("/animal_images/p.jpg"),
                          failure == QLatin1String("photo") ? QByteArray("text") : jpeg.left(jpeg.size() / 2));
            _env->exec(QStringLiteral("UPDATE Animals SET photoPath = ? WHERE id = ?"), {photo, id});
        } else {
            // The trigger aborts every update on Animals with "update refused", so the record
            // write fails after the file is written.
            _env->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Animals "
                                      "BEGIN SELECT RAISE(ABORT, 'update refused'); END"));
        }
        PedigreeDriver &driver = open(id);
        driver.generate();

        QVERIFY2(driver.lastMessage().startsWith(QStringLiteral("Error generating pedigree: ")),
                 qPrintable(driver.lastMessage()));
        QVERIFY2(driver.lastMessage().contains(reason), qPrintable(driver.lastMessage()));
        QCOMPARE(recordedPath(id), std::optional<QString>(_oldFile));
        QVERIFY(QFile::exists(_oldFile));
        // For "write" the folder is a link into /proc, whose listing is not pedigree files, so the
        // count is taken as 0.
        QCOMPARE(failure == QLatin1String("write") ? 0 : int(driver.pedigreeFiles().size()), newFiles);
        QVERIFY(driver.platform.fileOpener->openedPaths.isEmpty());
    }

    // A breed picked and not saved, then a pedigree: the record takes the new breed and loses the
    // values of the old one in the same write, and the chart prints none of them; Cancel after
    // that changes nothing back.
    void breedChangeThenGenerateThenCancel()
    {
        // Coat belongs to breed 1 only.
        const Id coat = addField(*_env, QStringLiteral("Coat"), true, 1); // of breed 1
        _env->exec(QStringLiteral("INSERT INTO Breeds (id, name) VALUES (2, 'Boxer')"));
        const Id sire = addAnimal(*_env, QStringLiteral("Rex"));
        const Id id = addAnimal(*_env, QStringLiteral("Bella"), sire, 0, QStringLiteral("f"));
        // Every animal, subject and sire alike, is set to breed 1, so both can hold Coat values.
        _env->exec(QStringLiteral("UPDATE Animals SET breedId = 1"));
        addValue(*_env, id, coat, QStringLiteral("Sable"));
        addValue(*_env, sire, coat, QStringLiteral("Merle"));

        PedigreeDriver &driver = open(id);
        // Picked in the form and not saved before generating.
        driver.pickBreed(QStringLiteral("Boxer"));
        driver.generate();
        QVERIFY2(driver.lastMessage().startsWith(QLatin1String("Pedigree saved to: ")),
                 qPrintable(driver.lastMessage()));
        const PdfReader reader = driver.lastDocument();
        QVERIFY(!reader.text().contains(QLatin1String("Sable")));
        QCOMPARE(reader.wordsNamed(QStringLiteral("Merle")).size(), 1); // the sire's values still print

        // backRequested stands for Cancel.
        driver.opened->form->backRequested(); // Cancel
        QTRY_VERIFY(driver.opened->closed);
        // Breed 2 was written by the generation, and Cancel does not undo it.
        QCOMPARE(_env->storedAnimal(id).breedId, OptionalId(2));
        QVERIFY(_env->query(QStringLiteral("SELECT id FROM CustomFieldValues WHERE animalId = ?"), {id}).empty());
        // The sire's Coat value stays, since only the subject's breed changed.
        QCOMPARE(_env->query(QStringLiteral("SELECT id FROM CustomFieldValues WHERE animalId = ?"), {sire}).size(),
                 std::size_t(1));
    }

    // The breed is changed, or a pending change reverted, while the chart is being made: the chart
    // and the record update both follow the form as it was when Generate was chosen, so the chart
    // prints the subject's values exactly when the record keeps them.
    void breedChangedWhileTheChartIsMade_data()
    {
        QTest::addColumn<QString>("breedAtRequest");
        QTest::addColumn<QString>("breedWhileMade");
        QTest::addColumn<bool>("valuesKept");
        QTest::newRow("changed") << "Collie"
                                 << "Boxer" << true;
        QTest::newRow("change reverted") << "Boxer"
                                         << "Collie" << false;
    }

    void breedChangedWhileTheChartIsMade()
    {
        QFETCH(QString, breedAtRequest);
        QFETCH(QString, breedWhileMade);
        QFETCH(bool, valuesKept);
        // Coat belongs to breed 1, so the values stay only while the breed taken at the request is
        // still Collie.
        const Id coat = addField(*_env, QStringLiteral("Coat"), true, 1); // of breed 1, "Collie"
        _env->exec(QStringLiteral("INSERT INTO Breeds (id, name) VALUES (2, 'Boxer')"));
        const Id id = addAnimal(*_env, QStringLiteral("Bella"));
        _env->exec(QStringLiteral("UPDATE Animals SET breedId = 1"));
        addValue(*_env, id, coat, QStringLiteral("Sable"));

        PedigreeDriver &driver = open(id);
        // "changed" requests with Collie and picks Boxer while the run is held; "change reverted"
        // requests with Boxer and goes back to Collie.
        driver.pickBreed(breedAtRequest);
        auto folder = std::make_shared<HeldDocumentsFolder>(_env->documentsPath());
        PlatformServices::instance().setDocumentsFolder(folder);
        QDialog *dialog = driver.openOptions();
        QVERIFY(dialog);
        // Set up before the click, so the run it starts is counted; waitFor below waits for one,
        // for at most 30000 ms.
        const OperationWatch runs(driver.opened->form, QStringLiteral("generatePedigree"));
        PedigreeDriver::entry(dialog, QStringLiteral("Generate Pedigree"))->click();
        QTRY_VERIFY(folder->asked);
        // Picked while the run waits for the held folder, after the chart's data was taken.
        driver.pickBreed(breedWhileMade);
        folder->release();
        QVERIFY(runs.waitFor(1, 30000));

        QVERIFY2(driver.lastMessage().startsWith(QLatin1String("Pedigree saved to: ")),
                 qPrintable(driver.lastMessage()));
        QCOMPARE(driver.lastDocument().text().contains(QLatin1String("Sable")), valuesKept);
        const Animal stored = _env->storedAnimal(id);
        // The stored breed follows the breed at the request, not the one picked while the chart
        // was made.
        QCOMPARE(stored.breedId, OptionalId(breedAtRequest == QLatin1String("Collie") ? 1 : 2));
        QCOMPARE(_env->query(QStringLiteral("SELECT id FROM CustomFieldValues WHERE animalId = ?"), {id}).size(),
                 std::size_t(valuesKept ? 1 : 0));
    }
};

QTEST_MAIN(TestPedigreeGeneration)
#include "test_pedigree_generation.moc"
