/*
 * Tests the CSV export and import entries in the Animals screen's "more options" menu. A
 * FakePlatform stands in for file selection: a test tells it to answer the next request with a
 * path or with nothing, and it records the suggested save paths and the requests. Every test
 * starts with one stored animal, Bella. The screen's asynchronous work (fetchAnimals, exportCsv,
 * importCsv) is awaited through OperationWatch objects, each created before the action that starts
 * its operation.
 */
#include "pages/animals/animals.h"
#include "pages/csv_import/csv_import_page.h"
#include "support/fake_platform.h"
#include "support/operation_watch.h"
#include "support/register_fixture.h"
#include "toolkit/navigator.h"

#include <QDate>
#include <QDir>
#include <QListView>
#include <QMenu>
#include <QPushButton>

using namespace kinlark;
using namespace kinlark::testing;

class TestAnimalsCsv : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<FakePlatform> _platform;
    std::unique_ptr<ShownRoot> _window;
    Animals *_screen = nullptr;

    // The watch exists before the window is shown, so the first fetch is caught. The result is
    // whether that fetch finished, and callers wrap it in QVERIFY.
    bool openScreen()
    {
        _screen = new Animals(_env->services());
        OperationWatch fetching(_screen, QStringLiteral("fetchAnimals"));
        _window = std::make_unique<ShownRoot>(_screen);
        return fetching.waitFor();
    }
    // Matches the exact menu text, including the ellipsis character; returns null when no entry
    // has it.
    QAction *entry(const QString &text) const
    {
        for (QAction *action : _screen->findChild<QMenu *>(QStringLiteral("moreOptionsMenu"))->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    // Unlike the list screen's tests, this assumes the list view exists.
    QStringList shownNames() const
    {
        const QAbstractItemModel *model = _screen->findChild<QListView *>(QStringLiteral("animalList"))->model();
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        _platform = std::make_unique<FakePlatform>();
        // The export test expects her row as ",Bella,female,2021-04-09,".
        insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"));
    }
    void cleanup()
    {
        // Torn down in reverse order of creation: the window, then the fake platform, then the
        // environment.
        _window.reset();
        _platform.reset();
        _env.reset();
    }

    void menuOffersExportAndImport()
    {
        QVERIFY(openScreen());
        QVERIFY(entry(QStringLiteral("Export to CSV…")));
        QVERIFY(entry(QStringLiteral("Import from CSV…")));
    }

    void exportsWhereTheUserSaves()
    {
        QVERIFY(openScreen());
        const QString path = QDir(_env->documentsPath()).filePath(QStringLiteral("herd.csv"));
        // The next save request is answered with this path.
        _platform->fileSelector->answerPath(path);
        OperationWatch exporting(_screen, QStringLiteral("exportCsv"));
        entry(QStringLiteral("Export to CSV…"))->trigger();
        QVERIFY(exporting.waitFor());
        // The dialog is offered documents/animals-<today as yyyy-MM-dd>.csv, and the file type is
        // limited to csv.
        QCOMPARE(_platform->fileSelector->suggestedSavePaths,
                 QStringList{QDir(_env->documentsPath())
                                 .filePath(QStringLiteral("animals-%1.csv")
                                               .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))))});
        QCOMPARE(_platform->fileSelector->requests.value(0).extensions, QStringList{"csv"});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.value(0).startsWith("id,name,sex,date of birth,"));
        QVERIFY(lines.value(1).contains(",Bella,female,2021-04-09,"));
        QCOMPARE(_window->messageTexts(), QStringList{QStringLiteral("Animals exported to: ") + path});
    }

    void cancelledExportWritesNothing()
    {
        QVERIFY(openScreen());
        // The next request is answered as if the user cancelled: nothing is written and no message
        // is shown.
        _platform->fileSelector->answerNone();
        OperationWatch exporting(_screen, QStringLiteral("exportCsv"));
        entry(QStringLiteral("Export to CSV…"))->trigger();
        QVERIFY(exporting.waitFor());
        QCOMPARE(_window->messageTexts(), QStringList());
        QCOMPARE(QDir(_env->documentsPath()).entryList({QStringLiteral("*.csv")}), QStringList());
    }

    // Opens the preview of a file with two new animals and waits until it can be imported.
    QPushButton *previewReadyToImport()
    {
        const QString path = QDir(_env->documentsPath()).filePath(QStringLiteral("in.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        // CRLF line ends. Carla's dam is the stored Bella and Dora's dam is Carla from the same
        // file, so the two import rows depend on each other.
        file.write("name,sex,dob,dam\r\nCarla,f,2022-02-02,Bella\r\nDora,f,2022-03-03,Carla\r\n");
        file.close();
        _platform->fileSelector->answerPath(path);
        entry(QStringLiteral("Import from CSV…"))->trigger();
        // Present and ready, looked up afresh on every try.
        CsvImportPage *preview = nullptr;
        QPushButton *importButton = nullptr;
        // qWaitFor keeps calling the lambda until it returns true or its timeout ends. The
        // assignments inside it refresh both pointers on every try. If readiness never comes, the
        // function returns null.
        const bool ready = QTest::qWaitFor([&] {
            return (preview = _window->root->findChild<CsvImportPage *>())
                && (importButton = preview->findChild<QPushButton *>(QStringLiteral("runImportButton")))
                && importButton->isEnabled();
        });
        return ready ? importButton : nullptr;
    }

    void importedAnimalsAppearInTheList()
    {
        QVERIFY(openScreen());
        OperationWatch importing(_screen, QStringLiteral("importCsv"));
        QPushButton *importButton = previewReadyToImport();
        QVERIFY(importButton);
        // Created just before the click, so it counts the reload that follows the import rather
        // than the screen's first fetch.
        OperationWatch fetching(_screen, QStringLiteral("fetchAnimals"));
        QTest::mouseClick(importButton, Qt::LeftButton);
        QVERIFY(importing.waitFor());
        QVERIFY(fetching.waitFor());
        QCOMPARE(_window->messageTexts(), QStringList{"Imported 2 animals"});
        QCOMPARE(shownNames(), (QStringList{"Bella", "Carla", "Dora"}));
    }

    void listShowsAnImportWhosePreviewWasClosedWhileItRan()
    {
        QVERIFY(openScreen());
        OperationWatch importing(_screen, QStringLiteral("importCsv"));
        QPushButton *importButton = previewReadyToImport();
        QVERIFY(importButton);
        // The cancel button is found among the import button's siblings under the same parent.
        auto *cancel = importButton->parentWidget()->findChild<QPushButton *>(QStringLiteral("cancelImport"));
        QVERIFY(cancel);
        OperationWatch fetching(_screen, QStringLiteral("fetchAnimals"));
        QTest::mouseClick(importButton, Qt::LeftButton);
        // Cancel is clicked straight after Import, so the preview closes while the import is still
        // running.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(importing.waitFor());
        // The import ends after its preview; the list is read again once it has written.
        QVERIFY(fetching.waitFor());
        QCOMPARE(shownNames(), (QStringList{"Bella", "Carla", "Dora"}));
    }
};

QTEST_MAIN(TestAnimalsCsv)
#include "test_animals_csv.moc"
