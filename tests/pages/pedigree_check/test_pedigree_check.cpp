/*
 * Checks the pedigree-check screen, which lists every animal whose recorded parents are impossible
 * and says how many there are. Each slot fills the register through RegisterRows, pushes a
 * PedigreeCheck, and waits for its checkPedigrees operation. The problem rows are read from the
 * model as accessible text. One slot then opens a listed animal's form, repairs its dam and saves,
 * and expects the check to run again without that animal.
 */
#include "pages/animal_form/breeding_register_fixture.h"

#include "pages/pedigree_check/pedigree_check.h"
#include "pages/pedigree_check/pedigree_problem_model.h"

#include "pages/parts/parent_lookup.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>

using namespace kinlark;
using namespace kinlark::testing;

class TestPedigreeCheck : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<RegisterRows> _rows;
    std::unique_ptr<ShownRoot> _window;

    // Collects each row's accessible text, which joins the animal's name and its problems, so a
    // whole list can be compared at once.
    static QStringList rows(const PedigreeProblemModel *model)
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row).data(Qt::AccessibleTextRole).toString();
        return texts;
    }

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        _rows = std::make_unique<RegisterRows>(*_env);
    }
    void cleanup()
    {
        _window.reset();
        _rows.reset();
        _env.reset();
    }

    void listsEveryProblemAndOpensTheAnimal()
    {
        _rows->add(QStringLiteral("Rex"), QStringLiteral("m"), 2018);
        _rows->add(QStringLiteral("Bella"), QStringLiteral("f"), 2017);
        // Max is a son of Rex and Bella; pointing Rex's sire at Max below closes the loop Rex →
        // Max → Rex.
        _rows->add(QStringLiteral("Max"), QStringLiteral("m"), 2020, QStringLiteral("Rex"), QStringLiteral("Bella"));
        // Rex is made his own grandsire; Young has an older sire of the wrong sex; Lost a dam id of nobody.
        _rows->exec(QStringLiteral("UPDATE Animals SET sireId = ? WHERE id = ?"),
                    {_rows->id(QStringLiteral("Max")), _rows->id(QStringLiteral("Rex"))},
                    _rows->id(QStringLiteral("Rex")));
        // Young, born 2015, has Bella as both sire and dam, and Bella is both female and younger
        // than her, so one row lists four problems.
        _rows->add(QStringLiteral("Young"), QStringLiteral("f"), 2015, QStringLiteral("Bella"),
                   QStringLiteral("Bella"));
        const Id lost = _rows->add(QStringLiteral("Lost"), QStringLiteral("m"), 2021);
        // Lost's dam id 4242 names no animal in the register.
        _rows->exec(QStringLiteral("UPDATE Animals SET damId = 4242 WHERE id = ?"), {lost}, lost);
        // Fine has no problem of his own and must not be listed, even though his sire Max sits in
        // a loop.
        _rows->add(QStringLiteral("Fine"), QStringLiteral("m"), 2022, QStringLiteral("Max"), QStringLiteral("Bella"));

        _window = std::make_unique<ShownRoot>(new Page);
        auto *check = new PedigreeCheck(_env->services());
        OperationWatch checking(check, QStringLiteral("checkPedigrees"));
        _window->root->navigator()->push(check);
        QVERIFY(checking.waitFor(1));
        // The model tester checks the model's structure for as long as it lives, including the
        // update after the second run.
        QAbstractItemModelTester tester(check->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rows(check->model()),
                 (QStringList{
                     QStringLiteral("Rex: Rex is his own grandsire (through Max); Sire Max was born after Rex"),
                     QStringLiteral("Max: Max is his own grandsire (through Rex)"),
                     QStringLiteral("Young: Sire and dam are the same animal; Sire Bella was born after Young; Sire "
                                    "Bella is recorded as female; Dam Bella was born after Young"),
                     QStringLiteral("Lost: Dam id 4242 names no animal"),
                 }));
        QCOMPARE(check->findChild<QLabel *>(QStringLiteral("checkSummary"))->text(),
                 QStringLiteral("4 animals have pedigree problems."));

        // A row opens the animal's form; once it is closed, the check runs again.
        auto *list = check->findChild<QListView *>(QStringLiteral("problemList"));
        list->setFocus();
        // Row 3 is Lost, the fourth entry in the expected list.
        list->setCurrentIndex(check->model()->index(3));
        QTest::keyClick(list, Qt::Key_Return);
        AnimalDetails *form = nullptr;
        // The form opens asynchronously, so the slot waits for it to appear under the root.
        QTRY_VERIFY((form = _window->root->findChild<AnimalDetails *>()));
        QTRY_COMPARE(form->findChild<QLineEdit *>(QStringLiteral("nameInput"))->text(), QStringLiteral("Lost"));
        // Bella is chosen as Lost's dam and saved: the check that runs when the form closes has
        // heard of the write.
        ParentLookup *dam = nullptr;
        // The form has more than one ParentLookup; the dam's is picked out by its input's
        // accessible name.
        for (auto *lookup : form->findChildren<ParentLookup *>())
            if (lookup->input()->accessibleName() == QLatin1String("Dam (Mother)"))
                dam = lookup;
        QSignalSpy searches(dam, &ParentLookup::searchFinished);
        QTest::keyClicks(dam->input(), QStringLiteral("Bel"));
        // Three searches, one for each letter of "Bel".
        QTRY_COMPARE(searches.count(), 3);
        QListWidget *results = dam->resultList();
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(0)).center());
        form->findChild<QPushButton *>(QStringLiteral("saveAnimalButton"))->click();
        // The second run of the check, after the form was saved and closed.
        QVERIFY(checking.waitFor(2));
        // Lost's row is gone and the other three problems remain.
        QCOMPARE(check->model()->rowCount(), 3);
        QVERIFY(!rows(check->model()).join(QLatin1Char('|')).contains(QStringLiteral("Lost")));
    }

    // A register with one parentless animal, not an empty one, still yields no rows and the
    // summary for no problems.
    void emptyRegisterHasNoProblems()
    {
        _rows->add(QStringLiteral("Rex"), QStringLiteral("m"), 2018);
        _window = std::make_unique<ShownRoot>(new Page);
        auto *check = new PedigreeCheck(_env->services());
        OperationWatch checking(check, QStringLiteral("checkPedigrees"));
        _window->root->navigator()->push(check);
        QVERIFY(checking.waitFor(1));
        QCOMPARE(check->model()->rowCount(), 0);
        QCOMPARE(check->findChild<QLabel *>(QStringLiteral("checkSummary"))->text(),
                 QStringLiteral("No problems found."));
    }
};

QTEST_MAIN(TestPedigreeCheck)
#include "test_pedigree_check.moc"
