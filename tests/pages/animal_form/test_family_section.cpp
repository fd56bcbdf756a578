/*
 * Tests the family section of an animal's form against a small breeding register that init builds
 * fresh for each test. The tests check the grouped lines the section lists and that those lines
 * follow writes made elsewhere. They also cover going to a relative's form and back, cutting long
 * groups short, and the Add litter button. Each test opens a form through open(), which waits for
 * the section's first family load, then reads the section's list model through lines() and
 * lineIndex(). cleanup drops the opened form, then the rows, then the environment, the reverse of
 * the order in which they were built.
 */
#include "breeding_register_fixture.h"

#include "pages/animal_form/family_list_model.h"
#include "pages/animal_form/family_section.h"
#include "pages/litter/new_litter.h"
#include "pages/parts/parent_picker.h"

#include <QLineEdit>
#include <QMenu>

using namespace kinlark;
using namespace kinlark::testing;

// Rex (by Old out of Queen) with two litters: with Bella in 2019 (Ann, Abe) and with Daisy in 2020
// (Bea). His full sister Rio; his half brother by the sire Hal (out of Daisy), his half sister by
// the dam Dora (by Max).
class TestFamilySection : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<RegisterRows> _rows;
    std::unique_ptr<OpenedForm> _opened;

    FamilySection *section(QWidget *form) const { return form->findChild<FamilySection *>(); }
    // Returns the display text of each row in order. If any row's accessible text differs from its
    // display text, it returns a single message naming that row instead, so a comparison with the
    // expected lines fails and shows where.
    static QStringList lines(FamilySection *family)
    {
        QStringList texts;
        QAbstractItemModel *model = family->list()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            // Each line reads out as it shows.
            if (index.data(Qt::AccessibleTextRole) != index.data())
                return {QStringLiteral("accessible text differs at %1").arg(row)};
            texts << index.data().toString();
        }
        return texts;
    }
    // Returns the first row whose display text equals text exactly, or an invalid index when none
    // does. Tests use it both to find a line and to check that a line is absent.
    QModelIndex lineIndex(FamilySection *family, const QString &text) const
    {
        QAbstractItemModel *model = family->list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == text)
                return model->index(row, 0);
        return {};
    }
    // The page on top, or null while there is none.
    Page *topPage() const
    {
        const QList<Page *> pages = _opened->window.root->navigator()->pages();
        // The navigator's last page is the one shown on top.
        return pages.isEmpty() ? nullptr : pages.last();
    }
    // Null when the top page is not an AnimalDetails, such as the new-litter page.
    AnimalDetails *topForm() const { return qobject_cast<AnimalDetails *>(topPage()); }
    static QString nameShown(AnimalDetails *form)
    {
        // The form must have a QLineEdit named nameInput, since findChild returns null when there
        // is none.
        return form->findChild<QLineEdit *>(QStringLiteral("nameInput"))->text();
    }
    void open(const QString &name)
    {
        // Assigning to _opened destroys any form opened before, but only after the new one has
        // been built.
        _opened = std::make_unique<OpenedForm>(_env->services(), _rows->animal(name));
        QVERIFY(section(_opened->form));
        // Watched before the event loop runs, which starts the load.
        OperationWatch loading(section(_opened->form), QStringLiteral("loadFamily"));
        // waitFor(1) waits until one loadFamily operation on the section has been seen.
        QVERIFY(_opened->loaded());
        QVERIFY(loading.waitFor(1));
    }

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        _rows = std::make_unique<RegisterRows>(*_env);
        // Parents are added before any row that names them as sire or dam.
        for (const char *name : {"Old", "Max"})
            _rows->add(QString::fromLatin1(name), QStringLiteral("m"), 2010);
        for (const char *name : {"Queen", "Bella", "Daisy"})
            _rows->add(QString::fromLatin1(name), QStringLiteral("f"), 2011);
        _rows->add(QStringLiteral("Rex"), QStringLiteral("m"), 2015, QStringLiteral("Old"), QStringLiteral("Queen"));
        _rows->add(QStringLiteral("Rio"), QStringLiteral("f"), 2016, QStringLiteral("Old"), QStringLiteral("Queen"));
        _rows->add(QStringLiteral("Hal"), QStringLiteral("m"), 2016, QStringLiteral("Old"), QStringLiteral("Daisy"));
        _rows->add(QStringLiteral("Dora"), QStringLiteral("f"), 2016, QStringLiteral("Max"), QStringLiteral("Queen"));
        _rows->add(QStringLiteral("Ann"), QStringLiteral("f"), 2019, QStringLiteral("Rex"), QStringLiteral("Bella"));
        _rows->add(QStringLiteral("Abe"), QStringLiteral("m"), 2019, QStringLiteral("Rex"), QStringLiteral("Bella"));
        _rows->add(QStringLiteral("Bea"), QStringLiteral("f"), 2020, QStringLiteral("Rex"), QStringLiteral("Daisy"));
    }
    void cleanup()
    {
        _opened.reset();
        _rows.reset();
        _env.reset();
    }

    // Offspring by litter, newest first, then the siblings; kept current after a write.
    void familyOfASireWithTwoLitters()
    {
        open(QStringLiteral("Rex"));
        FamilySection *family = section(_opened->form);
        // The Offspring count is of animals, not litters. Each litter line shows a date, the mate
        // and how many it holds, and names are sorted within a litter, Abe before Ann.
        const QStringList expected{"Offspring (3)",
                                   "05/01/2020 with Daisy: 1",
                                   "Bea",
                                   "05/01/2019 with Bella: 2",
                                   "Abe",
                                   "Ann",
                                   "Full siblings (1)",
                                   "Rio",
                                   "Half siblings by the sire (1)",
                                   "Hal",
                                   "Half siblings by the dam (1)",
                                   "Dora"};
        QTRY_COMPARE(lines(family), expected);
        QVERIFY(family->list()->isVisible());

        // A litter written elsewhere shows without reopening the form.
        _rows->add(QStringLiteral("Cid"), QStringLiteral("m"), 2021, QStringLiteral("Rex"));
        // QTRY because the section reloads after the write rather than at once. Cid is the newest,
        // so its litter line comes first under Offspring.
        QTRY_COMPARE(lines(family).first(), QStringLiteral("Offspring (4)"));
        // Cid was added with no dam, so the mate reads as unknown.
        QCOMPARE(lines(family).at(1), QStringLiteral("05/01/2021 with unknown: 1"));
    }

    void emptyGroupsShowTheirCount()
    {
        // Max's only offspring is Dora. Groups with no members still show their header with (0)
        // and no names under it.
        open(QStringLiteral("Max"));
        QCOMPARE(lines(section(_opened->form)),
                 (QStringList{"Offspring (1)", "05/01/2016 with Queen: 1", "Dora", "Full siblings (0)",
                              "Half siblings by the sire (0)", "Half siblings by the dam (0)"}));
    }

    // A click on a name opens that animal's form; Back returns to the form it came from. Enter on a
    // name does the same.
    void openingAnOffspringAndComingBack()
    {
        open(QStringLiteral("Rex"));
        FamilySection *family = section(_opened->form);
        // Waits for the asynchronous load to list Ann before her row is clicked.
        QTRY_VERIFY(lineIndex(family, QStringLiteral("Ann")).isValid());
        QListView *list = family->list();
        // Counts openRelative operations on Rex's form across both trips below, hence waitFor(1)
        // and then waitFor(2).
        OperationWatch opening(_opened->form, QStringLiteral("openRelative"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(lineIndex(family, QStringLiteral("Ann"))).center());
        // A new AnimalDetails page must be pushed on top of Rex's form.
        QTRY_VERIFY(topForm() && topForm() != _opened->form);
        QCOMPARE(nameShown(topForm()), QStringLiteral("Ann"));
        // Ann's own family: her full brother Abe, her half sister by the sire Bea.
        FamilySection *annFamily = section(topForm());
        QTRY_VERIFY(lineIndex(annFamily, QStringLiteral("Half siblings by the sire (1)")).isValid());
        // Escape on the relative's form goes back to Rex's form.
        QTest::keyClick(topForm(), Qt::Key_Escape);
        QVERIFY(opening.waitFor(1));
        QCOMPARE(topForm(), _opened->form.data());
        // Rex's form was only covered, not closed.
        QVERIFY(!_opened->closed);

        // On the keyboard path, focus and the current row must be set before Return activates the
        // row.
        list->setFocus();
        list->setCurrentIndex(lineIndex(family, QStringLiteral("Bea")));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(topForm() != _opened->form);
        QCOMPARE(nameShown(topForm()), QStringLiteral("Bea"));
        // The cancel button is the second way back.
        topForm()->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        QVERIFY(opening.waitFor(2));
        QCOMPARE(topForm(), _opened->form.data());
    }

    // More than 20 names in a group: the first 20 and "and N more", which shows the rest.
    void longGroupsShowTheFirstTwenty()
    {
        // The 23 pups form one 2022 litter. Names are zero-padded so that name order matches the
        // numbers, Pup 00 to Pup 22. With 20 shown, Pup 00 to Pup 19, the line reads and 3 more
        // (23 − 20).
        for (int pup = 0; pup < 23; ++pup)
            _rows->add(QStringLiteral("Pup %1").arg(pup, 2, 10, QLatin1Char('0')), QStringLiteral("m"), 2022,
                       QStringLiteral("Max"), QStringLiteral("Bella"));
        open(QStringLiteral("Max"));
        FamilySection *family = section(_opened->form);
        QTRY_VERIFY(lineIndex(family, QStringLiteral("and 3 more")).isValid());
        QVERIFY(!lineIndex(family, QStringLiteral("Pup 20")).isValid());
        QVERIFY(lineIndex(family, QStringLiteral("Pup 19")).isValid());
        QListView *list = family->list();
        // Clicking the and 3 more line replaces it with the rest, and the current row moves to the
        // first name it revealed, Pup 20.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(lineIndex(family, QStringLiteral("and 3 more"))).center());
        QVERIFY(lineIndex(family, QStringLiteral("Pup 22")).isValid());
        QVERIFY(!lineIndex(family, QStringLiteral("and 3 more")).isValid());
        QCOMPARE(list->currentIndex(), lineIndex(family, QStringLiteral("Pup 20")));
    }

    // "Add litter…" puts a male in the sire's place; one of unknown sex chooses.
    void addLitterFromTheForm()
    {
        open(QStringLiteral("Rex"));
        section(_opened->form)->addLitterButton()->click();
        NewLitter *litter = nullptr;
        QTRY_VERIFY((litter = qobject_cast<NewLitter *>(topPage())));
        // Rex is male, so he fills the sire picker and the dam picker stays empty.
        QCOMPARE(litter->sirePicker()->input()->text(), QStringLiteral("Rex"));
        QCOMPARE(litter->damPicker()->input()->text(), QString());
        // Closing the new-litter page puts Rex's form back on top.
        _opened->window.root->navigator()->pop(litter);
        QTRY_COMPARE(topPage(), _opened->form.data());

        // Rio's sex is set to unknown in the database, and her form is opened afterwards so it
        // reads the new value.
        _rows->exec(QStringLiteral("UPDATE Animals SET sex = 'u' WHERE id = ?"), {_rows->id("Rio")}, _rows->id("Rio"));
        // Resetting first destroys Rex's form before Rio's is built. open() alone would build the
        // new form before dropping the old one.
        _opened.reset();
        open(QStringLiteral("Rio"));
        section(_opened->form)->addLitterButton()->click();
        QMenu *menu = nullptr;
        // For an animal of unknown sex, the button shows a menu named litterPlaceMenu instead of
        // opening the page.
        QTRY_VERIFY((menu = _opened->form->findChild<QMenu *>(QStringLiteral("litterPlaceMenu"))) && menu->isVisible());
        menu->actions().at(1)->trigger(); // "As dam"
        menu->hide();
        QTRY_VERIFY((litter = qobject_cast<NewLitter *>(topPage())));
        QCOMPARE(litter->damPicker()->input()->text(), QStringLiteral("Rio"));
    }
};

QTEST_MAIN(TestFamilySection)
#include "test_family_section.moc"
