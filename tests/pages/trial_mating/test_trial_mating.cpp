/*
 * Qt Test suite for the trial-mating page. The page takes a sire and a dam, shows the planned
 * litter's inbreeding figures and the warnings about the pair, and prints a planned-litter PDF.
 * Each test starts from a fresh TestEnvironment, a FakePlatform whose file opener records the
 * paths it is asked to open, and a RegisterRows helper filled by addRegister. A ShownRoot window
 * is made by the tests themselves. The page is either pushed empty for keyboard entry, built with
 * two TrialParent values, or reached from the animal form and the Animals screen. Printed files
 * are checked on disk in the pedigrees folder and through PdfReader, and the database is compared
 * before and after printing.
 */
#include "pages/animal_form/breeding_register_fixture.h"

#include "pages/animal_form/breeding_section.h"
#include "pages/animals/animals.h"
#include "pages/parts/inbreeding_view.h"
#include "pages/parts/parent_lookup.h"
#include "pages/trial_mating/trial_mating.h"
#include "support/fake_platform.h"
#include "support/pdf_reader.h"
#include "toolkit/message_line.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace kinlark;
using namespace kinlark::testing;

class TestTrialMating : public QObject
{
    Q_OBJECT

private:
    // Created in init before `_rows`, which is built on it, and released last in cleanup.
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<FakePlatform> _platform;
    std::unique_ptr<RegisterRows> _rows;
    // Left empty by init. Each test builds its own window, and cleanup releases it first.
    std::unique_ptr<ShownRoot> _window;

    // Full sibs C and D out of A and B; E, unrelated; U, of unknown sex.
    void addRegister()
    {
        _rows->add(QStringLiteral("A"), QStringLiteral("m"), 2010);
        _rows->add(QStringLiteral("B"), QStringLiteral("f"), 2010);
        // Parents are referred to by the names added above them.
        _rows->add(QStringLiteral("Cato"), QStringLiteral("m"), 2013, QStringLiteral("A"), QStringLiteral("B"));
        _rows->add(QStringLiteral("Dora"), QStringLiteral("f"), 2013, QStringLiteral("A"), QStringLiteral("B"));
        _rows->add(QStringLiteral("Emma"), QStringLiteral("f"), 2013);
        // Uli's parents are Cato and Emma, which makes Uli a grandchild of A and B.
        _rows->add(QStringLiteral("Uli"), QStringLiteral("u"), 2014, QStringLiteral("Cato"), QStringLiteral("Emma"));
    }
    // Returns the page, so a test can push and keep the pointer in one statement.
    TrialMating *push(TrialMating *page)
    {
        _window->root->navigator()->push(page);
        return page;
    }
    // Gives an empty string when no label has that object name, so a comparison fails with a
    // readable difference instead of crashing.
    static QString text(QWidget *root, const QString &objectName)
    {
        const auto *label = root->findChild<QLabel *>(objectName);
        return label ? label->text() : QString();
    }
    static InbreedingView *offspring(TrialMating *page) { return page->findChild<InbreedingView *>(); }
    // The offspring's figure, or nothing while it is not shown; safe to wait on.
    static QString offspringValue(TrialMating *page)
    {
        // Gives an empty string while no InbreedingView exists yet, which lets QTRY_COMPARE keep
        // polling.
        InbreedingView *view = offspring(page);
        return view ? view->valueLabel()->text() : QString();
    }
    // Presses Tab until `target` has the focus; false after a whole round without it.
    static bool tabTo(QWidget *target)
    {
        // Gives up after 30 presses, which the helper takes as a whole round of the page's focus
        // chain.
        for (int press = 0; press < 30 && QApplication::focusWidget() != target; ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }
    // Types into a lookup that has the focus and chooses the first result with Down and Return.
    static void chooseByKeyboard(ParentLookup *lookup, const QString &typed)
    {
        // The spy is attached before typing, so no search that finishes early is missed.
        QSignalSpy searches(lookup, &ParentLookup::searchFinished);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        // One search must finish for each typed character: "Cat" makes 3. Only then is the result
        // list up to date with the whole text.
        QTRY_COMPARE(searches.count(), typed.size());
        QVERIFY(lookup->resultList()->isVisible());
        // Down from the input must move the focus into the result list, which is checked before
        // choosing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), lookup->resultList());
        // Return chooses the current, first, result, and the list must hide afterwards.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!lookup->resultList()->isVisible());
    }
    QStringList pedigreeFiles() const
    {
        // The folder lies under the environment's documents path. QDir lists its entries sorted by
        // name, which is why expected lists are sorted before comparing.
        return QDir(_env->documentsPath() + QStringLiteral("/pedigrees")).entryList(QDir::Files);
    }
    Rows wholeDatabase() const
    {
        // Rows of five tables are joined, each ordered by id, into one snapshot. Any added,
        // removed or changed row in any of them makes two snapshots differ.
        Rows all;
        for (const char *table : {"Animals", "Breeds", "CustomFields", "CustomFieldValues", "BreederSettings"}) {
            const Rows rows = _env->query(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(table)));
            all.insert(all.end(), rows.begin(), rows.end());
        }
        return all;
    }

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        _platform = std::make_unique<FakePlatform>();
        // Built after `_env`, because it takes the environment by reference.
        _rows = std::make_unique<RegisterRows>(*_env);
        addRegister();
    }
    void cleanup()
    {
        // Released in reverse order of creation, window first.
        _window.reset();
        _rows.reset();
        _platform.reset();
        _env.reset();
    }

    // Sire and dam chosen with the keyboard alone; the figures appear at once; the planned litter
    // is printed and opened, and nothing is written to the database.
    void keyboardOnlyTrialMating()
    {
        _window = std::make_unique<ShownRoot>(new Page);
        TrialMating *page = push(new TrialMating(_env->services()));
        // On opening, the focus must already sit in the sire's input.
        QTRY_COMPARE(QApplication::focusWidget(), page->sireLookup()->input());
        chooseByKeyboard(page->sireLookup(), QStringLiteral("Cat"));
        QVERIFY(tabTo(page->damLookup()->input()));
        chooseByKeyboard(page->damLookup(), QStringLiteral("Dor"));

        // Cato and Dora are full sibs with uninbred common ancestors A and B. Each ancestor
        // contributes (1/2)^(1+1+1) = 12.5 %, and the two together give 25 %.
        QTRY_COMPARE(offspringValue(page), QStringLiteral("25.00 %"));
        QCOMPARE(offspring(page)->depthLabel()->text(),
                 QStringLiteral("over 2 generations; 5-generation pedigree 40 % complete"));
        QCOMPARE(offspring(page)->ancestorLines(),
                 (QStringList{QStringLiteral("A: 12.50 %"), QStringLiteral("B: 12.50 %")}));
        // For uninbred parents, the relationship is twice the offspring's figure: 2 × 25 % = 50 %.
        QCOMPARE(text(page, QStringLiteral("relationship")), QStringLiteral("Relationship of the parents: 50.00 %"));
        QCOMPARE(text(page, QStringLiteral("sireInbreeding")), QStringLiteral("Sire's inbreeding (COI): 0.00 %"));
        QCOMPARE(text(page, QStringLiteral("damInbreeding")), QStringLiteral("Dam's inbreeding (COI): 0.00 %"));
        // Screen readers get the same sentence as the visible text.
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("relationship"))->accessibleName(),
                 QStringLiteral("Relationship of the parents: 50.00 %"));

        // Snapshot taken before printing, compared after the first print.
        const Rows before = wholeDatabase();
        // The watch exists before the key press that starts the print. Its count rises with each
        // print: 1 here, and 2 after the second.
        OperationWatch printing(page, QStringLiteral("printPlannedLitter"));
        auto *print = page->findChild<QPushButton *>(QStringLiteral("printPlannedLitterButton"));
        QVERIFY(tabTo(print));
        // Space activates a focused QPushButton, so the print is started with the keyboard alone.
        QTest::keyClick(print, Qt::Key_Space);
        QVERIFY(printing.waitFor(1));
        // The fake opener must have been asked exactly once, with the saved file.
        QCOMPARE(_platform->fileOpener->openedPaths.size(), 1);
        const QString path = _platform->fileOpener->openedPaths.front();
        // The file name holds both animals' ids and then their names, with a plain "x". The PDF
        // text uses the multiplication sign.
        const QString expectedName = QStringLiteral("planned-litter_%1-%2_Cato x Dora.pdf")
                                         .arg(_rows->id(QStringLiteral("Cato")))
                                         .arg(_rows->id(QStringLiteral("Dora")));
        QCOMPARE(QFileInfo(path).fileName(), expectedName);
        QCOMPARE(QFileInfo(path).absolutePath(), _env->documentsPath() + QStringLiteral("/pedigrees"));
        QVERIFY(_window->messageTexts().contains(QStringLiteral("Planned litter saved to: ") + path));

        const PdfReader pdf = PdfReader::fromFile(path);
        QVERIFY(pdf.isValid());
        QCOMPARE(pdf.pageCount(), 1);
        // 792 × 612 points is US Letter in landscape (11 × 8.5 inches at 72 points per inch).
        QCOMPARE(pdf.pageSize(), QSizeF(792, 612));
        const QString copied = pdf.copiedText();
        for (const QString &expected : {QStringLiteral("Planned litter: Cato \u00d7 Dora"),
                                        QStringLiteral("Planned litter"), QStringLiteral("Cato \u00d7 Dora"),
                                        QStringLiteral("Inbreeding (COI): 25.00 % over 2 generations; 5-generation "
                                                       "pedigree 40 % complete")})
            QVERIFY2(copied.contains(expected), qPrintable(expected + QStringLiteral(" in ") + copied));
        // The title block lies over the chart: the COI line ends before the grandparents' column
        // (32-point margin, two 179-point columns with their 4-point gaps).
        const QList<PdfWord> complete = pdf.wordsNamed(QStringLiteral("complete"));
        QCOMPARE(complete.size(), 1);
        // The bound works out to 32 + 2 × 183 = 398 points.
        QVERIFY2(complete.front().box.right() < 32 + 2 * (179 + 4),
                 qPrintable(QString::number(complete.front().box.right())));
        // The parents and their parents fill the cards: A and B twice each (once per side), and
        // once more each in the legend of the ancestors drawn twice.
        // The title, the subject card and the sire's card.
        QCOMPARE(pdf.wordsNamed(QStringLiteral("Cato")).size(), 3);
        QCOMPARE(pdf.wordsNamed(QStringLiteral("A")).size(), 3);
        QCOMPARE(pdf.wordsNamed(QStringLiteral("B")).size(), 3);
        // simplified() folds the line breaks and runs of spaces in the copied text, so each legend
        // entry reads as one line.
        QVERIFY(copied.simplified().contains(QStringLiteral("1 A \u2014 2 times, 12.50 %")));
        QVERIFY(copied.simplified().contains(QStringLiteral("2 B \u2014 2 times, 12.50 %")));
        // Printing a planned litter must leave every table as it was.
        QCOMPARE(wholeDatabase(), before);

        // Printed again: the file of the pair is replaced, not added to.
        print->click();
        QVERIFY(printing.waitFor(2));
        // After two prints the folder still holds only the one file with the expected name.
        QCOMPARE(pedigreeFiles(), QStringList{expectedName});
    }

    // The pair's earlier file goes even when the parents were named otherwise then; an animal's
    // own chart is never touched.
    void plannedLitterReplacesThePairsEarlierFile()
    {
        const QString folder = _env->documentsPath() + QStringLiteral("/pedigrees");
        // The folder is created up front so the three files can be placed there before the page
        // exists.
        QDir().mkpath(folder);
        const Id cato = _rows->id(QStringLiteral("Cato"));
        const Id dora = _rows->id(QStringLiteral("Dora"));
        // Same pair of ids as Cato and Dora, under names no longer used.
        const QString earlier = QStringLiteral("planned-litter_%1-%2_Old x Names.pdf").arg(cato).arg(dora);
        // A different dam id, dora + 10, makes this another pair's file, which must survive.
        const QString otherPair = QStringLiteral("planned-litter_%1-%2_Cato x Emma.pdf").arg(cato).arg(dora + 10);
        // An animal's own pedigree chart, which must survive the print.
        const QString animalChart = QStringLiteral("pedigree_Cato_1700000000000.pdf");
        for (const QString &name : {earlier, otherPair, animalChart}) {
            // Opening for writing creates an empty file. QFile closes it at the end of each pass.
            QFile file(folder + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        _window = std::make_unique<ShownRoot>(new Page);
        TrialMating *page = push(new TrialMating(_env->services(), TrialParent{cato, QStringLiteral("Cato")},
                                                 TrialParent{dora, QStringLiteral("Dora")}));
        QTRY_COMPARE(offspringValue(page), QStringLiteral("25.00 %"));
        OperationWatch printing(page, QStringLiteral("printPlannedLitter"));
        page->findChild<QPushButton *>(QStringLiteral("printPlannedLitterButton"))->click();
        QVERIFY(printing.waitFor(1));
        // The earlier file of the same id pair is gone and replaced by one under the current
        // names. The other two remain.
        QStringList expected{QStringLiteral("planned-litter_%1-%2_Cato x Dora.pdf").arg(cato).arg(dora), otherPair,
                             animalChart};
        // Sorted to match QDir's name order in pedigreeFiles.
        expected.sort();
        QCOMPARE(pedigreeFiles(), expected);
    }

    void sameAnimalTwiceIsRefused()
    {
        _window = std::make_unique<ShownRoot>(new Page);
        const TrialParent uli{_rows->id(QStringLiteral("Uli")), QStringLiteral("Uli")};
        // The same animal is passed as both sire and dam.
        TrialMating *page = push(new TrialMating(_env->services(), uli, uli));
        auto *message = page->findChild<MessageLine *>(QStringLiteral("pairMessage"));
        QTRY_COMPARE(message->messages(),
                     QStringList{QStringLiteral("Choose two different animals: Uli cannot be mated with itself")});
        QVERIFY(message->isVisible());
        // An en dash stands where no figure can be given.
        QCOMPARE(offspring(page)->valueLabel()->text(), QStringLiteral("\u2013"));
        page->findChild<QPushButton *>(QStringLiteral("printPlannedLitterButton"))->click();
        // The window must show this exact shorter message when printing is attempted, and nothing
        // may be opened.
        QTRY_VERIFY(_window->messageTexts().contains(QStringLiteral("Choose two different animals")));
        QVERIFY(_platform->fileOpener->openedPaths.isEmpty());
    }

    void sexWarningsOfThePair()
    {
        // The usual order is reversed: Dora is passed as sire and Cato as dam.
        _window = std::make_unique<ShownRoot>(new Page);
        // Dora taken as sire (her form would not, but a stored record may say otherwise since).
        TrialMating *page = push(
            new TrialMating(_env->services(), TrialParent{_rows->id(QStringLiteral("Dora")), QStringLiteral("Dora")},
                            TrialParent{_rows->id(QStringLiteral("Cato")), QStringLiteral("Cato")}));
        QTRY_COMPARE(page->findChild<MessageLine *>(QStringLiteral("sireWarnings"))->messages(),
                     QStringList{QStringLiteral("Dora is recorded as female but is chosen as sire")});
        QCOMPARE(page->findChild<MessageLine *>(QStringLiteral("damWarnings"))->messages(),
                 QStringList{QStringLiteral("Cato is recorded as male but is chosen as dam")});
        // Sex warnings do not stop the figure: the pair is still full sibs, giving 25 %.
        QTRY_COMPARE(offspringValue(page), QStringLiteral("25.00 %"));
    }

    // A parent whose ancestry loops is named beside its lookup, and the litter's figure says why
    // there is none.
    void loopInAParentsAncestry()
    {
        _rows->add(QStringLiteral("Bruno"), QStringLiteral("m"), 2016);
        _rows->add(QStringLiteral("Benno"), QStringLiteral("m"), 2018, QStringLiteral("Bruno"));
        // Bruno's sire becomes Benno, whose sire is Bruno, so each is the other's sire and the
        // ancestry loops.
        _rows->exec(QStringLiteral("UPDATE Animals SET sireId = ? WHERE id = ?"),
                    {_rows->id(QStringLiteral("Benno")), _rows->id(QStringLiteral("Bruno"))},
                    _rows->id(QStringLiteral("Bruno")));
        _window = std::make_unique<ShownRoot>(new Page);
        TrialMating *page = push(
            new TrialMating(_env->services(), TrialParent{_rows->id(QStringLiteral("Benno")), QStringLiteral("Benno")},
                            TrialParent{_rows->id(QStringLiteral("Emma")), QStringLiteral("Emma")}));
        auto *sireWarnings = page->findChild<MessageLine *>(QStringLiteral("sireWarnings"));
        // Waits until the warning has been filled rather than for its mere existence.
        QTRY_VERIFY(sireWarnings && !sireWarnings->messages().isEmpty());
        QCOMPARE(sireWarnings->messages(), QStringList{QStringLiteral("Benno is his own grandsire (through Bruno)")});
        QVERIFY(sireWarnings->isVisible());
        QVERIFY(page->findChild<MessageLine *>(QStringLiteral("damWarnings"))->messages().isEmpty());
        // With a loop the litter gets no number; the depth line carries the reason instead.
        QTRY_COMPARE(offspring(page)->valueLabel()->text(), QStringLiteral("not computable"));
        QCOMPARE(offspring(page)->depthLabel()->text(), QStringLiteral("Benno is his own grandsire (through Bruno)"));
        // The sire's own inbreeding cannot be computed either and shows the en dash.
        QCOMPARE(text(page, QStringLiteral("sireInbreeding")), QStringLiteral("Sire's inbreeding (COI): \u2013"));
    }

    // From the form of an animal of unknown sex the user chooses its place.
    void unknownSexChoosesItsPlace()
    {
        OpenedForm opened(_env->services(), _rows->animal(QStringLiteral("Uli")));
        QVERIFY(opened.loaded());
        BreedingSection *section = opened.form->findChild<BreedingSection *>();
        QVERIFY(section);
        section->trialMatingButton()->setFocus();
        // Space on the focused button opens its menu, so the choice is made by keyboard.
        QTest::keyClick(section->trialMatingButton(), Qt::Key_Space);
        QMenu *menu = nullptr;
        // The menu is found as the active popup and polled for, since it opens asynchronously.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        // With no active entry, the first Down selects the first entry and the second selects the
        // next. "As dam" must therefore be the second entry.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction()->text(), QStringLiteral("As dam"));
        QTest::keyClick(menu, Qt::Key_Return);
        TrialMating *page = nullptr;
        QTRY_VERIFY((page = opened.window.root->findChild<TrialMating *>()));
        // Uli is placed in the dam's lookup only, and the sire's stays empty.
        QCOMPARE(page->damLookup()->input()->text(), QStringLiteral("Uli"));
        QCOMPARE(page->sireLookup()->input()->text(), QString());
    }

    // "More options" on the Animals screen opens the trial mating.
    void reachableFromTheAnimalsScreen()
    {
        auto *animals = new Animals(_env->services());
        _window = std::make_unique<ShownRoot>(animals);
        auto *more = animals->findChild<QToolButton *>(QStringLiteral("moreOptionsButton"));
        // The click opens the button's menu, which is then read from the active popup.
        more->click();
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QStringList entries;
        for (QAction *action : menu->actions())
            entries << action->text();
        QVERIFY(entries.contains(QStringLiteral("Trial mating\u2026")));
        QVERIFY(entries.contains(QStringLiteral("Check pedigrees")));
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("Trial mating\u2026"))
                action->trigger();
        }
        // The popup is closed by hand after triggering, so it does not hold the input while the
        // page is checked.
        menu->hide();
        // Triggering the entry must push a TrialMating onto the root's navigator.
        QTRY_VERIFY(_window->root->findChild<TrialMating *>());
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestTrialMating)
#include "test_trial_mating.moc"
