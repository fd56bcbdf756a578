/*
 * Checks the pedigree screen, which draws an animal's ancestry, or a planned litter's, as cards at
 * numbered places. In the places these slots expect, place 0 is the subject and each sire or dam
 * sits at a further number. A pedigree is opened with the "Show pedigree" button from either an
 * animal's form or a trial mating, and is ready once its loadPedigree operation finishes. The
 * slots walk the cards with the keyboard, read the repeat numbers and the legend, and check that
 * loops stop the drawing. They also check that drawing reads no statements from the database, and
 * try zoom, long names and unreadable photos.
 */
#include "pages/animal_form/breeding_register_fixture.h"

#include "images/thumbnail_cache.h"
#include "pages/pedigree_view/generations_view.h"
#include "pages/pedigree_view/pedigree_card.h"
#include "pages/pedigree_view/pedigree_view.h"
#include "pages/pedigree_view/repeat_legend.h"
#include "pages/trial_mating/trial_mating.h"
#include "support/fake_platform.h"
#include "support/statement_log.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

using namespace kinlark;
using namespace kinlark::testing;

class TestPedigreeView : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<FakePlatform> _platform;
    std::unique_ptr<RegisterRows> _rows;
    std::unique_ptr<OpenedForm> _form;
    std::unique_ptr<ShownRoot> _window;

    // Pages sit on the form's window when a form was opened, and on _window for a trial mating;
    // one of the two must exist.
    Navigator *navigator() const { return _form ? _form->window.root->navigator() : _window->root->navigator(); }
    Page *topPage() const
    {
        const QList<Page *> pages = navigator()->pages();
        return pages.isEmpty() ? nullptr : pages.last();
    }
    // Presses "Show pedigree" on `screen` and waits until the pedigree it opens is drawn.
    PedigreeView *showPedigree(QWidget *screen)
    {
        // Null when the screen has no such button or the pedigree does not finish loading, so
        // callers only need to check for null.
        auto *button = screen->findChild<QPushButton *>(QStringLiteral("showPedigreeButton"));
        if (!button)
            return nullptr;
        button->click();
        auto *view = qobject_cast<PedigreeView *>(topPage());
        if (!view || !OperationWatch(view, QStringLiteral("loadPedigree")).waitFor())
            return nullptr;
        return view;
    }
    // The pedigree of `name`, opened from its form.
    PedigreeView *pedigreeOf(const QString &name)
    {
        // The form is kept in _form, so the pedigree is pushed on the form's own navigator.
        _form = std::make_unique<OpenedForm>(_env->services(), _rows->animal(name));
        if (!_form->loaded())
            return nullptr;
        return showPedigree(_form->form);
    }
    // The planned litter of `sire` and `dam`, opened from the trial mating.
    PedigreeView *plannedLitterOf(const QString &sire, const QString &dam)
    {
        // A bare root page under the trial mating, which is pushed on top of it.
        _window = std::make_unique<ShownRoot>(new Page);
        auto *trial =
            new TrialMating(_env->services(), TrialParent{_rows->id(sire), sire}, TrialParent{_rows->id(dam), dam});
        navigator()->push(trial);
        return showPedigree(trial);
    }
    static QString focusedCardName()
    {
        auto *card = qobject_cast<PedigreeCard *>(QApplication::focusWidget());
        return card ? card->accessibleName() : QString();
    }
    static int focusedPlace()
    {
        auto *card = qobject_cast<PedigreeCard *>(QApplication::focusWidget());
        // -1 when the focus is not on a pedigree card.
        return card ? card->place() : -1;
    }
    static QStringList repeatedCards(PedigreeView *view)
    {
        QStringList names;
        const auto &places = view->generationsView()->places().places;
        for (int place = 0; place < int(places.size()); ++place) {
            // A repeat number above 0 marks an ancestor drawn more than once; names come out as
            // "place name#number".
            if (PedigreeCard *card = view->generationsView()->card(place); card && card->content().repeat > 0)
                names << QStringLiteral("%1#%2").arg(card->content().placeName).arg(card->content().repeat);
        }
        return names;
    }

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        _platform = std::make_unique<FakePlatform>();
        _rows = std::make_unique<RegisterRows>(*_env);
    }
    // Reset in the reverse order of creation, so no page or form outlives the environment it was
    // built from.
    void cleanup()
    {
        _form.reset();
        _window.reset();
        _rows.reset();
        _platform.reset();
        _env.reset();
    }

    // From the subject's card the arrow keys reach the great-great-grandsire; Return opens his
    // form, and Back returns to the pedigree with the focus on his card.
    void keyboardWalkIntoAFormAndBack()
    {
        // A straight sire line Ugo → Tor → Sid → Max → Pup, so Ugo is the great-great-grandsire in
        // generation 4.
        _rows->add(QStringLiteral("Ugo"), QStringLiteral("m"), 2002);
        _rows->add(QStringLiteral("Tor"), QStringLiteral("m"), 2004, QStringLiteral("Ugo"));
        _rows->add(QStringLiteral("Sid"), QStringLiteral("m"), 2006, QStringLiteral("Tor"));
        _rows->add(QStringLiteral("Max"), QStringLiteral("m"), 2008, QStringLiteral("Sid"));
        _rows->add(QStringLiteral("Bella"), QStringLiteral("f"), 2008);
        _rows->add(QStringLiteral("Pup"), QStringLiteral("f"), 2010, QStringLiteral("Max"), QStringLiteral("Bella"));
        PedigreeView *view = pedigreeOf(QStringLiteral("Pup"));
        QVERIFY(view);
        // Four generations by default: the deepest drawn place on the sire line is 15.
        QCOMPARE(view->generationsInput()->value(), 4);
        // The subject's card takes the focus once the pedigree is drawn.
        QTRY_COMPARE(focusedPlace(), 0);
        QCOMPARE(focusedCardName(), QStringLiteral("Animal: Pup, born 05/01/2010, Female"));

        // Tab goes through the cards generation by generation.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedCardName(), QStringLiteral("Sire: Max, born 05/01/2008, Male"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedCardName(), QStringLiteral("Dam: Bella, born 05/01/2008, Female"));
        // Up along generation 1 moves from the dam (place 2) to the sire (place 1).
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(focusedPlace(), 1);
        // Right moves to the sire: place 1, then 3, 7 and 15.
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(focusedCardName(), QStringLiteral("Sire's sire's sire's sire: Ugo, born 05/01/2002, Male"));
        // Along the generation and back; right of the last drawn generation there is nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Down moves to the next place in the same generation, 16, which has no animal recorded.
        QCOMPARE(focusedCardName(), QStringLiteral("Sire's sire's sire's dam: Unknown"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        // The focus stays on place 15, since no fifth generation is drawn.
        QCOMPARE(focusedPlace(), 15);

        OperationWatch opening(view, QStringLiteral("openAnimal"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<AnimalDetails *>(topPage()));
        auto *ugoForm = topPage();
        QTRY_COMPARE(ugoForm->findChild<QLineEdit *>(QStringLiteral("nameInput"))->text(), QStringLiteral("Ugo"));

        // Escape on the form goes back, which is what finishes the openAnimal operation watched
        // above.
        QTest::keyClick(ugoForm, Qt::Key_Escape);
        QVERIFY(opening.waitFor());
        QCOMPARE(topPage(), view);
        // The focus comes back to the card that opened the form.
        QCOMPARE(focusedPlace(), 15);
        // Left goes back down to the child.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        // Left from place 15 goes to place 7.
        QCOMPARE(focusedCardName(), QStringLiteral("Sire's sire's sire: Tor, born 05/01/2004, Male"));
    }

    // A half-sib mating: Rex is the sire of both parents, so he is drawn twice with the number 1,
    // and the legend gives his share of the offspring's F (1/8).
    void repeatedAncestorsOfAHalfSibMating_data()
    {
        QTest::addColumn<bool>("plannedLitter");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("subjectCard");
        // The same mating seen from its recorded offspring, Kit, and as a planned litter of Bob
        // and Ann from the trial mating.
        QTest::newRow("animal from its form") << false << "Kit"
                                              << "Animal: Kit, born 05/01/2016, Female";
        QTest::newRow("planned litter from the trial mating") << true << "Planned litter"
                                                              << "Planned litter";
    }
    void repeatedAncestorsOfAHalfSibMating()
    {
        QFETCH(bool, plannedLitter);
        QFETCH(QString, subject);
        QFETCH(QString, subjectCard);
        _rows->add(QStringLiteral("Rex"), QStringLiteral("m"), 2010);
        _rows->add(QStringLiteral("Xena"), QStringLiteral("f"), 2010);
        _rows->add(QStringLiteral("Yola"), QStringLiteral("f"), 2010);
        _rows->add(QStringLiteral("Bob"), QStringLiteral("m"), 2013, QStringLiteral("Rex"), QStringLiteral("Xena"));
        _rows->add(QStringLiteral("Ann"), QStringLiteral("f"), 2013, QStringLiteral("Rex"), QStringLiteral("Yola"));
        _rows->add(QStringLiteral("Kit"), QStringLiteral("f"), 2016, QStringLiteral("Bob"), QStringLiteral("Ann"));

        PedigreeView *view = plannedLitter ? plannedLitterOf(QStringLiteral("Bob"), QStringLiteral("Ann"))
                                           : pedigreeOf(QStringLiteral("Kit"));
        QVERIFY(view);
        QCOMPARE(labelText(view, QStringLiteral("pedigreeSubject")), subject);
        QCOMPARE(view->generationsView()->card(0)->accessibleName(), subjectCard);
        // Rex sits at place 3 (sire's sire) and place 5 (dam's sire); both cards carry the number
        // 1.
        QCOMPARE(repeatedCards(view), (QStringList{QStringLiteral("Sire's sire#1"), QStringLiteral("Dam's sire#1")}));
        QCOMPARE(view->generationsView()->card(3)->accessibleName(),
                 QStringLiteral("Sire's sire: Rex, born 05/01/2010, Male, appears 2 times"));
        QCOMPARE(view->legend()->lines(), QStringList{QStringLiteral("1  Rex \u2014 2 times, 12.50 %")});
        QVERIFY(view->legend()->isVisible());

        // More generations draw Rex's own (unknown) parents twice, and still number him alone.
        view->generationsInput()->setValue(7);
        // Seven generations give 2^8 − 1 = 255 places, the subject included.
        QCOMPARE(view->generationsView()->places().places.size(), std::size_t(255));
        // Rex's parents are unknown, so their duplicated cards get no number of their own.
        QCOMPARE(repeatedCards(view).size(), 2);
        // 254 is the last place, at the end of the dam line.
        QCOMPARE(view->generationsView()->card(254)->accessibleName(),
                 QStringLiteral("Dam's dam's dam's dam's dam's dam's dam: Unknown"));
    }

    // An animal whose ancestry loops: the drawing stops at the repeat with the loop sentence under
    // the title; nothing above the repeat is drawn, at any number of generations.
    void loopsStopTheDrawing_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("loop");
        QTest::newRow("self-parent") << 1 << "Rex is his own sire";
        QTest::newRow("two animals") << 2 << "Rex is his own grandsire (through L1)";
        QTest::newRow("long") << 3 << "Rex is his own great-grandsire (through L1 and L2)";
    }
    void loopsStopTheDrawing()
    {
        QFETCH(int, length);
        QFETCH(QString, loop);
        _rows->add(QStringLiteral("Rex"), QStringLiteral("m"), 2010);
        for (int i = 1; i < length; ++i)
            _rows->add(QStringLiteral("L%1").arg(i), QStringLiteral("m"), 2010);
        // Each Ln's sire is the next one, and the last one's sire is Rex; with length 1, Rex is
        // his own sire.
        for (int i = 0; i < length; ++i) {
            const QString child = i == 0 ? QStringLiteral("Rex") : QStringLiteral("L%1").arg(i);
            const QString sire = i + 1 == length ? QStringLiteral("Rex") : QStringLiteral("L%1").arg(i + 1);
            _rows->exec(QStringLiteral("UPDATE Animals SET sireId = ? WHERE id = ?"),
                        {_rows->id(sire), _rows->id(child)}, _rows->id(child));
        }
        _rows->add(QStringLiteral("Bella"), QStringLiteral("f"), 2010);
        _rows->add(QStringLiteral("Pup"), QStringLiteral("f"), 2012, QStringLiteral("Rex"), QStringLiteral("Bella"));

        PedigreeView *view = pedigreeOf(QStringLiteral("Pup"));
        QVERIFY(view);
        // Seven generations, more than any loop needs, to show that nothing is drawn above the
        // repeat.
        view->generationsInput()->setValue(7);
        QCOMPARE(view->legend()->lines(), (QStringList{QStringLiteral("1  Rex \u2014 2 times"), loop}));
        // Rex's second card closes the loop; the places above it have no card.
        const int closing = (1 << (length + 1)) - 1;
        QVERIFY(view->generationsView()->card(closing)->accessibleName().endsWith(
            QStringLiteral(", appears 2 times, closes a loop")));
        // Neither parent place of the closing card has a card.
        QVERIFY(!view->generationsView()->card(PedigreePlaces::sireOf(closing)));
        QVERIFY(!view->generationsView()->card(PedigreePlaces::damOf(closing)));
    }

    // Drawn from the register in memory without a statement; a parent changed elsewhere redraws it.
    void drawsFromMemoryAndFollowsWrites()
    {
        _rows->add(QStringLiteral("Max"), QStringLiteral("m"), 2008);
        _rows->add(QStringLiteral("Duke"), QStringLiteral("m"), 2008);
        _rows->add(QStringLiteral("Pup"), QStringLiteral("f"), 2010, QStringLiteral("Max"));
        _form = std::make_unique<OpenedForm>(_env->services(), _rows->animal(QStringLiteral("Pup")));
        // Waited for before the log starts, so the form's own queries do not show up in it.
        const OperationWatch figures(_form->form, QStringLiteral("loadBreedingFigures"));
        QVERIFY(_form->loaded());
        QVERIFY(figures.waitFor());

        // Records the statements run from here on; opening the pedigree must run none.
        StatementLog log(_env->database());
        PedigreeView *view = showPedigree(_form->form);
        QVERIFY(view);
        QCOMPARE(log.statements(), QStringList());
        QCOMPARE(view->generationsView()->card(1)->content().name, QStringLiteral("Max"));

        OperationWatch redrawn(view, QStringLiteral("loadPedigree"));
        // A write made away from the pedigree screen; the watch above must see loadPedigree run
        // again because of it.
        _rows->exec(QStringLiteral("UPDATE Animals SET sireId = ? WHERE id = ?"),
                    {_rows->id(QStringLiteral("Duke")), _rows->id(QStringLiteral("Pup"))},
                    _rows->id(QStringLiteral("Pup")));
        QVERIFY(redrawn.waitFor());
        QCOMPARE(view->generationsView()->card(1)->accessibleName(),
                 QStringLiteral("Sire: Duke, born 05/01/2008, Male"));
    }

    // Ctrl + plus and minus and Ctrl + wheel zoom the cards; a long name is elided on the card and
    // whole in its tooltip and accessible name; a photo that cannot be read leaves the empty
    // square, without a message.
    void zoomLongNamesAndUnreadablePhotos()
    {
        // 255 copies of one CJK character, long enough to be elided on a card.
        const QString longName = QString(255, QChar(0x4E00));
        _rows->add(longName, QStringLiteral("m"), 2008);
        const QString photo = _env->documentsPath() + QStringLiteral("/not-a-picture.jpg");
        QFile file(photo);
        // A file under the documents path whose bytes are not an image, so its thumbnail cannot be
        // made.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a picture") > 0);
        file.close();
        _rows->exec(QStringLiteral("UPDATE Animals SET photoPath = ? WHERE id = ?"), {photo, _rows->id(longName)},
                    _rows->id(longName));
        _rows->add(QStringLiteral("Pup"), QStringLiteral("f"), 2010, longName);
        PedigreeView *view = pedigreeOf(QStringLiteral("Pup"));
        QVERIFY(view);
        PedigreeCard *sire = view->generationsView()->card(1);
        QCOMPARE(sire->toolTip(), longName);
        QVERIFY(sire->accessibleName().contains(longName));
        QCOMPARE(sire->content().photoPath, photo);
        // The first grab paints the card and starts the thumbnail; the second paints it again once
        // the cache has given up.
        sire->grab();
        auto *thumbnails = view->findChild<ThumbnailCache *>();
        QTRY_VERIFY(!thumbnails->isMaking());
        sire->grab();
        // A photo that cannot be read must not produce a message.
        QCOMPARE(_form->window.messageTexts(), QStringList());

        const int width = sire->width();
        // The key presses go to the focused subject card.
        QTRY_COMPARE(focusedPlace(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(sire->width() > width);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, Qt::ControlModifier);
        // Ctrl+minus undoes one Ctrl+plus exactly, back to the original width.
        QCOMPARE(sire->width(), width);
        auto *scroll = view->findChild<QScrollArea *>(QStringLiteral("pedigreeScroll"));
        // An angle delta of −120 is one notch turned towards the user, which together with Ctrl
        // must shrink the cards.
        QWheelEvent wheel(QPointF(10, 10), scroll->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll->viewport(), &wheel);
        QVERIFY(sire->width() < width);
    }
};

QTEST_MAIN(TestPedigreeView)
#include "test_pedigree_view.moc"
