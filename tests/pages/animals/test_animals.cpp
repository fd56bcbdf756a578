/*
 * Tests the animal list screen. Each test gets a fresh TestEnvironment from init, stores rows with
 * insertAnimalRow and then opens the screen. It drives the widgets it finds by object or
 * accessible name: the list, the search field, the sort menu and the add button. It then checks
 * the names in the list's model, the empty-state label, the window's messages and the pixels the
 * row delegate paints. Rows stored after the screen opens show only after a reload, which closing
 * a page pushed from the list starts.
 */
#include "images/thumbnail_cache.h"
#include "images/thumbnail_location.h"
#include "pages/animal_form/animal_details.h"
#include "pages/animals/animal_list_model.h"
#include "pages/animals/animal_row_delegate.h"
#include "pages/animals/animals.h"
#include "support/file_events.h"
#include "support/operation_watch.h"
#include "support/register_fixture.h"
#include "toolkit/navigator.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QToolButton>

using namespace kinlark;
using namespace kinlark::testing;

class TestAnimals : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<ShownRoot> _window;
    // Set by openScreen and handed to the ShownRoot. The test never deletes it itself; resetting
    // _window is its only teardown.
    Animals *_screen = nullptr;

    // Builds a new screen from the environment's services and shows it, replacing any earlier
    // window held in _window.
    void openScreen()
    {
        _screen = new Animals(_env->services());
        _window = std::make_unique<ShownRoot>(_screen);
    }
    // Each lookup goes by object name and returns null when the screen has no such child.
    QListView *list() const { return _screen->findChild<QListView *>(QStringLiteral("animalList")); }
    QLineEdit *search() const { return _screen->findChild<QLineEdit *>(QStringLiteral("searchInput")); }
    QLabel *emptyText() const { return _screen->findChild<QLabel *>(QStringLiteral("emptyText")); }
    // The clear button has no object name, so it is matched by its accessible name. Returns null
    // when there is none.
    QToolButton *clearButton() const
    {
        for (auto *button : _screen->findChildren<QToolButton *>())
            if (button->accessibleName() == QLatin1String("Clear"))
                return button;
        return nullptr;
    }
    QMenu *sortMenu() const { return _screen->findChild<QMenu *>(QStringLiteral("sortMenu")); }
    QAction *sortEntry(const QString &text) const
    {
        for (QAction *action : sortMenu()->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    // Reads column 0 of every row of the view's model, so the result is the filtered and sorted
    // list as the view shows it. With no list view it returns an empty list, so a QTRY_COMPARE
    // keeps polling instead of dereferencing null.
    QStringList shownNames() const
    {
        QStringList names;
        if (!list())
            return names;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            names << list()->model()->index(row, 0).data().toString();
        return names;
    }
    // The colour at the middle of the first row's thumbnail space, as the list paints it.
    QColor firstThumbnailColour() const
    {
        if (!list())
            return {};
        // grab() renders the viewport as it is now, so the colour is what the delegate actually
        // drew, not what the model holds.
        const QImage shot = list()->viewport()->grab().toImage();
        const QRect row = list()->visualRect(list()->model()->index(0, 0));
        // Samples 16 px plus half a thumbnail to the right of the row's left edge, at the row's
        // vertical centre. For example, with a thumbnailSize of 48 that point is 40 px in.
        return shot.pixelColor(row.left() + 16 + AnimalRowDelegate::thumbnailSize / 2, row.center().y());
    }

private slots:
    // Each test function, and each data row of a data-driven test, starts with an empty
    // environment.
    void init() { _env = std::make_unique<TestEnvironment>(); }
    // The window goes first, so the screen built from the environment's services is destroyed
    // before those services.
    void cleanup()
    {
        _window.reset();
        _env.reset();
    }

    // With no rows, the empty label takes the list's place and the title is fixed.
    void emptyRegisterShowsNoAnimalsFound()
    {
        openScreen();
        QCOMPARE(_screen->title(), QStringLiteral("Animals"));
        QVERIFY(emptyText()->isVisible());
        QCOMPARE(emptyText()->text(), QStringLiteral("No animals found."));
        QVERIFY(!list()->isVisible());
    }

    // Typing filters at once; a search that matches nothing says so; the clear button shows only
    // while there is text and brings every animal back in the current order.
    void searchAndClear()
    {
        // Names are stored unsorted. The first display is ascending by name, as the first
        // comparison below shows.
        for (const char *name : {"Rex", "Bella", "Abbey", "Big Ben"})
            insertAnimalRow(*_env, QString::fromLatin1(name), QStringLiteral("m"));
        openScreen();
        // Checks the model's consistency on every change for the rest of the test and reports
        // violations as test failures.
        QAbstractItemModelTester tester(list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(shownNames(), (QStringList{"Abbey", "Bella", "Big Ben", "Rex"}));
        QVERIFY(!clearButton()->isVisible());

        // Matching ignores case: "BE" is found in Abbey, Bella and Big Ben, but not in Rex.
        QTest::keyClicks(search(), QStringLiteral("BE"));
        QCOMPARE(shownNames(), (QStringList{"Abbey", "Bella", "Big Ben"}));
        QVERIFY(clearButton()->isVisible());

        // Two backspaces empty the field, then a single space is typed. Only "Big Ben" contains a
        // space, so the search text is not trimmed, and a lone space still counts as text for the
        // clear button.
        QTest::keyClick(search(), Qt::Key_Backspace);
        QTest::keyClick(search(), Qt::Key_Backspace);
        QTest::keyClick(search(), Qt::Key_Space);
        QCOMPARE(shownNames(), (QStringList{"Big Ben"}));
        QVERIFY(clearButton()->isVisible());

        // The field now holds " zzz". A search that matches nothing gets a different message from
        // an empty register.
        QTest::keyClicks(search(), QStringLiteral("zzz"));
        QVERIFY(emptyText()->isVisible());
        QCOMPARE(emptyText()->text(), QStringLiteral("No animals match your search."));

        QTest::mouseClick(clearButton(), Qt::LeftButton);
        QCOMPARE(search()->text(), QString());
        QVERIFY(!clearButton()->isVisible());
        QVERIFY(list()->isVisible());
        QCOMPARE(shownNames(), (QStringList{"Abbey", "Bella", "Big Ben", "Rex"}));
    }

    // The first choice of a sort entry sorts ascending and choosing the same entry again flips the
    // direction. The chosen entry carries a sortArrow property of "up" or "down"; the other
    // entry's arrow is empty.
    void sortMenuFlipsAndMovesTheArrow()
    {
        insertAnimalRow(*_env, QStringLiteral("Rex"), QStringLiteral("m"), QStringLiteral("2020-01-01T00:00:00.000"));
        insertAnimalRow(*_env, QStringLiteral("abbey"), QStringLiteral("f"), QStringLiteral("2022-01-01T00:00:00.000"));
        // Bella's date has six fractional digits where the others have three, yet she still sorts
        // by date between Rex and abbey.
        insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"),
                        QStringLiteral("2021-01-01T10:20:30.123456"));
        openScreen();
        // Name order ignores case: lower-case "abbey" comes before "Bella".
        QTRY_COMPARE(shownNames(), (QStringList{"abbey", "Bella", "Rex"}));
        QCOMPARE(sortMenu()->actions().size(), 2);
        QCOMPARE(sortMenu()->actions().at(0)->text(), QStringLiteral("Sort by Name"));
        QCOMPARE(sortMenu()->actions().at(1)->text(), QStringLiteral("Sort by Date of Birth"));

        // entry is the menu text to trigger and names is the expected order afterwards. nameArrow
        // and dateArrow are the expected sortArrow texts, where an empty text means no arrow.
        struct Step
        {
            const char *entry;
            QStringList names;
            const char *nameArrow;
            const char *dateArrow;
        };
        // Trace: Name again flips to descending. Date starts ascending, from Rex (2020) to abbey
        // (2022). Date again flips it. Name starts ascending again.
        const Step steps[] = {
            {"Sort by Name", {"Rex", "Bella", "abbey"}, "down", ""},
            {"Sort by Date of Birth", {"Rex", "Bella", "abbey"}, "", "up"},
            {"Sort by Date of Birth", {"abbey", "Bella", "Rex"}, "", "down"},
            {"Sort by Name", {"abbey", "Bella", "Rex"}, "up", ""},
        };
        QCOMPARE(sortEntry(QStringLiteral("Sort by Name"))->property("sortArrow").toString(), QStringLiteral("up"));
        for (const Step &step : steps) {
            sortEntry(QString::fromLatin1(step.entry))->trigger();
            QCOMPARE(shownNames(), step.names);
            QCOMPARE(sortEntry(QStringLiteral("Sort by Name"))->property("sortArrow").toString(),
                     QString::fromLatin1(step.nameArrow));
            QCOMPARE(sortEntry(QStringLiteral("Sort by Date of Birth"))->property("sortArrow").toString(),
                     QString::fromLatin1(step.dateArrow));
            // An entry shows an icon exactly when its arrow text is non-empty.
            QCOMPARE(sortEntry(QStringLiteral("Sort by Name"))->icon().isNull(), *step.nameArrow == '\0');
        }
    }

    // The form opened from the list (add button or a row) reloads the list when it closes; the
    // filter and the order chosen before stay in force.
    void reloadAfterTheFormClosesKeepsFilterAndSort()
    {
        insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"));
        insertAnimalRow(*_env, QStringLiteral("Rex"), QStringLiteral("m"));
        openScreen();
        QTRY_COMPARE(shownNames().size(), 2);
        // "e" matches both names. Sort by Name was already ascending, so triggering it gives
        // descending: Rex, Bella.
        QTest::keyClicks(search(), QStringLiteral("e"));
        sortEntry(QStringLiteral("Sort by Name"))->trigger();
        QCOMPARE(shownNames(), (QStringList{"Rex", "Bella"}));

        // Row 1 is Bella. Clicking it pushes an AnimalDetails page onto the root's navigator.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualRect(list()->model()->index(1, 0)).center());
        Navigator *navigator = _window->root->navigator();
        QTRY_COMPARE(navigator->pages().size(), 1);
        auto *form = qobject_cast<AnimalDetails *>(navigator->pages().first());
        QVERIFY(form);
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("nameInput"))->text(), QStringLiteral("Bella"));

        // Both animals are stored while the form is open. After the pop and reload only Becky
        // matches "e", and in descending order she follows Bella.
        insertAnimalRow(*_env, QStringLiteral("Becky"), QStringLiteral("f"));
        insertAnimalRow(*_env, QStringLiteral("Max"), QStringLiteral("m"));
        navigator->pop(form);
        QTRY_COMPARE(shownNames(), (QStringList{"Rex", "Bella", "Becky"}));
        QCOMPARE(search()->text(), QStringLiteral("e"));

        auto *addButton = _screen->findChild<QToolButton *>(QStringLiteral("addAnimalButton"));
        QCOMPARE(addButton->accessibleName(), QStringLiteral("Add New Animal"));
        QTest::mouseClick(addButton, Qt::LeftButton);
        QTRY_COMPARE(navigator->pages().size(), 1);
        QCOMPARE(navigator->pages().first()->title(), QStringLiteral("New Animal"));
    }

    // A row that is not an animal (written by another program) is left out; the others show, and
    // one message says how many could not be read and why. An animal added later still appears.
    void unreadableRowIsLeftOutWithOneMessage()
    {
        // The "garbage" date of birth makes this row unreadable.
        insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"));
        insertAnimalRow(*_env, QStringLiteral("Broken"), QStringLiteral("m"), QStringLiteral("garbage"));
        insertAnimalRow(*_env, QStringLiteral("Rex"), QStringLiteral("m"));
        _screen = new Animals(_env->services());
        // The watch is made before the window is shown so that the first fetch is counted; this is
        // why openScreen is not used here.
        OperationWatch fetching(_screen, QStringLiteral("fetchAnimals"));
        QVERIFY(fetching.isValid());
        _window = std::make_unique<ShownRoot>(_screen);
        QTRY_COMPARE(fetching.runs(), 1);
        QCOMPARE(shownNames(), (QStringList{"Bella", "Rex"}));
        const QString message =
            QStringLiteral("1 animal could not be read: column \"dateOfBirth\" holds \"garbage\", which is not a date");
        QCOMPARE(_window->messageTexts(), QStringList{message});

        // Opening and popping the add page starts a second fetch. Max appears, and the unreadable
        // row produces the same message again as the newest one.
        insertAnimalRow(*_env, QStringLiteral("Max"), QStringLiteral("m"));
        Navigator *navigator = _window->root->navigator();
        QTest::mouseClick(_screen->findChild<QToolButton *>(QStringLiteral("addAnimalButton")), Qt::LeftButton);
        QTRY_COMPARE(navigator->pages().size(), 1);
        navigator->pop(navigator->pages().first());
        QTRY_COMPARE(fetching.runs(), 2);
        QCOMPARE(shownNames(), (QStringList{"Bella", "Max", "Rex"}));
        QCOMPARE(_window->messageTexts().last(), message);
    }

    // A query that fails leaves the list as it was, silently.
    void failedLoadLeavesTheListAsItWas()
    {
        insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"));
        openScreen();
        OperationWatch fetching(_screen, QStringLiteral("fetchAnimals"));
        QTRY_COMPARE(shownNames(), QStringList{"Bella"});

        // Renaming the table makes the next fetch's query fail.
        _env->exec(QStringLiteral("ALTER TABLE Animals RENAME TO Gone"));
        Navigator *navigator = _window->root->navigator();
        QTest::mouseClick(_screen->findChild<QToolButton *>(QStringLiteral("addAnimalButton")), Qt::LeftButton);
        QTRY_COMPARE(navigator->pages().size(), 1);
        navigator->pop(navigator->pages().first());
        QTRY_COMPARE(fetching.runs(), 2);
        QCOMPARE(shownNames(), QStringList{"Bella"});
        QVERIFY(_window->messageTexts().isEmpty());
    }

    // Four path kinds for the row's photo; only a real picture is expected to show.
    void thumbnail_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("shown");
        QTest::newRow("picture") << QStringLiteral("picture") << true;
        QTest::newRow("deleted file") << QStringLiteral("deleted") << false;
        QTest::newRow("directory") << QStringLiteral("directory") << false;
        QTest::newRow("not an image") << QStringLiteral("text") << false;
    }

    // The photo shows only when the path names a readable picture; otherwise the space stays empty.
    void thumbnail()
    {
        QFETCH(QString, kind);
        QFETCH(bool, shown);
        const QString path = QDir(_env->documentsPath()).filePath(QStringLiteral("photo.png"));
        QImage red(300, 200, QImage::Format_RGB32);
        red.fill(Qt::red);
        // "picture" and "deleted" both write a red PNG. "deleted" removes it after the row is
        // stored, so the row names a file that is gone. "directory" puts a folder at the path, and
        // "text" writes plain bytes under a .png name.
        if (kind == QLatin1String("picture") || kind == QLatin1String("deleted"))
            QVERIFY(red.save(path));
        if (kind == QLatin1String("directory"))
            QVERIFY(QDir().mkpath(path));
        if (kind == QLatin1String("text")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("no picture here");
        }
        insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"), QStringLiteral("2021-04-09T00:00:00.000"),
                        path);
        if (kind == QLatin1String("deleted"))
            QVERIFY(QFile::remove(path));
        openScreen();
        QTRY_COMPARE(shownNames(), QStringList{"Bella"});

        // The cast assumes the list's delegate is an AnimalRowDelegate; its cache reports whether
        // a thumbnail is still being made.
        ThumbnailCache *thumbnails = static_cast<AnimalRowDelegate *>(list()->itemDelegate())->thumbnails();
        const QColor background = list()->viewport()->palette().color(QPalette::Base);
        if (shown) {
            QTRY_COMPARE(firstThumbnailColour(), QColor(Qt::red));
        } else {
            // This first paint asks the cache for the picture. The test then waits for the cache
            // to finish before sampling, so an empty result is not just a picture still loading.
            firstThumbnailColour();
            // A file that exists is decoded (and fails) before the row is drawn again.
            QTRY_VERIFY(!thumbnails->isMaking());
            QCOMPARE(firstThumbnailColour(), background);
        }
    }

    // Row pictures come from the photo's normal thumbnail in the desktop's cache: made when it is
    // missing, and shown from it alone afterwards.
    void rowPictureComesFromTheNormalThumbnail()
    {
        const QString path = QDir(_env->documentsPath()).filePath(QStringLiteral("photo.png"));
        QImage red(300, 200, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(path));
        insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"), QStringLiteral("2021-04-09T00:00:00.000"),
                        path);
        openScreen();
        QTRY_COMPARE(firstThumbnailColour(), QColor(Qt::red));
        // The normal-size thumbnail is written under the environment's thumbnail directory, at a
        // path derived from the photo's file URI.
        const QString normal =
            ThumbnailLocation(_env->thumbnailsPath()).path(ThumbnailSize::Normal, ThumbnailLocation::fileUri(path));
        // The 300×200 photo is scaled so its long side is 128. The short side becomes 200 × 128 /
        // 300 ≈ 85.3, stored as 85.
        QCOMPARE(QImage(normal).size(), QSize(128, 85));

        _window.reset(); // a screen opened afresh has no pictures in memory
        // Counts inotify open events on the photo itself. A count of zero below shows the new
        // screen painted from the stored thumbnail without opening the photo.
        FileEvents opens(path, IN_OPEN);
        openScreen();
        QTRY_COMPARE(firstThumbnailColour(), QColor(Qt::red));
        QCOMPARE(opens.count(), 0);
    }
};

QTEST_MAIN(TestAnimals)
#include "test_animals.moc"
