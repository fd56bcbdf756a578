/*
 * Tests the duplicates page: which pairs of animals it offers, hiding a pair, merging through a
 * chooser dialog, and merges that are refused or cancelled. Each test inserts animals straight
 * into a fresh TestEnvironment, opens a DuplicatesPage as home of a newly shown RootView (or
 * through the Animals screen's action) and waits for its findDuplicates operation. Every offered
 * pair is a card named "duplicatePair" with merge and not-the-same buttons; merging opens a
 * "mergeChooser" dialog whose radio buttons, named "first:<value>" or "second:<value>", pick each
 * value. After the mergeAnimals operation the tests check the stored rows, snapshots, the database
 * file's bytes and the messages shown.
 */
#include "database/database_backup.h"
#include "database/snapshot_catalogue.h"
#include "pages/animals/animals.h"
#include "pages/duplicates/duplicates_page.h"
#include "pages/duplicates/merge_chooser.h"
#include "services/app_services.h"
#include "support/damaged_database.h"
#include "support/operation_watch.h"
#include "support/screen_driver.h"
#include "support/test_environment.h"
#include "toolkit/navigator.h"
#include "toolkit/root_view.h"

#include <QAction>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace kinlark;
using namespace kinlark::testing;

class TestDuplicates : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<RootView> _root;

    // Defaults give every animal the same birth date and sex, so pairs differ only where a test
    // says; an empty photo is stored as an empty Value. Returns the id of the new row.
    Id addAnimal(const QString &name, const QString &date = "2020-05-06T00:00:00.000", Id sire = 0, Id dam = 0,
                 const QString &sex = "m", const Value &breed = {}, const QString &photo = {})
    {
        return _env->insert("INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId, breedId, photoPath) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)",
                            {name, sex, date, sire, dam, breed, photo.isEmpty() ? Value() : Value(photo)});
    }
    QStringList storedNames()
    {
        QStringList names;
        // Ordered by id, so names come back in insertion order.
        for (const Row &row : _env->query("SELECT name FROM Animals ORDER BY id"))
            names << std::get<QString>(row.columns().front().second);
        return names;
    }

    // The Animals screen as home, with "Find duplicates" chosen from its "More options".
    DuplicatesPage *openDuplicatesFromAnimals()
    {
        auto *animals = new Animals(_env->services());
        OperationWatch fetching(animals, "fetchAnimals");
        _root->setHome(animals);
        // The Animals screen must finish fetching before its action is triggered.
        if (!fetching.waitFor())
            return nullptr;
        animals->findChild<QAction *>("findDuplicatesAction")->trigger();
        // The first pushed page is expected to be the duplicates page; if it is not, qobject_cast
        // yields null and null is returned without waiting.
        auto *page = qobject_cast<DuplicatesPage *>(_root->navigator()->pages().value(0));
        if (page && !OperationWatch(page, "findDuplicates").waitFor())
            return nullptr;
        return page;
    }
    DuplicatesPage *openDuplicates()
    {
        auto *page = new DuplicatesPage(_env->services());
        OperationWatch finding(page, "findDuplicates");
        _root->setHome(page);
        // Null when findDuplicates does not complete.
        return finding.waitFor() ? page : nullptr;
    }
    static QList<QPair<QString, QString>> namesOf(const DuplicatesPage *page)
    {
        QList<QPair<QString, QString>> names;
        for (const DuplicateCandidate &pair : page->shownPairs())
            names.append({pair.first.animal.name, pair.second.animal.name});
        return names;
    }
    static QAbstractButton *cardButton(DuplicatesPage *page, int card, const QString &name)
    {
        const QList<QFrame *> cards = page->findChildren<QFrame *>("duplicatePair");
        // Null when the card index is past the last card.
        return card < cards.size() ? cards[card]->findChild<QAbstractButton *>(name) : nullptr;
    }

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        _root = std::make_unique<RootView>();
        // Shown at a fixed size, since the tests click its buttons and look for visible dialogs.
        _root->resize(900, 900);
        _root->show();
    }
    void cleanup()
    {
        _root.reset();
        _env.reset();
    }

    void findsPairsOfTheSameAnimal_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("secondName");
        QTest::addColumn<QString>("secondDate");
        // Both animals have parents recorded, different ones: only the name and date can match them.
        QTest::addColumn<bool>("withParents");
        QTest::addColumn<bool>("found");
        const QString same = "2020-05-06T00:00:00.000";
        const QString other = "2019-01-02T00:00:00.000";
        // Case, a dropped apostrophe or "'s", extra blanks and trailing punctuation all still
        // match; another name or an added word does not.
        QTest::newRow("case") << "Bran"
                              << "bran" << same << true << true;
        QTest::newRow("possessive") << "Kinlark's Rex"
                                    << "Kinlarks Rex" << same << true << true;
        QTest::newRow("possessive dropped") << "Kinlark's Rex"
                                            << "Kinlark Rex" << same << true << true;
        QTest::newRow("blanks") << "  Bella   Rose "
                                << "Bella Rose" << same << true << true;
        QTest::newRow("punctuation") << "Rex."
                                     << "Rex" << same << true << true;
        QTest::newRow("other name") << "Rex"
                                    << "Max" << same << true << false;
        QTest::newRow("longer name") << "Rex"
                                     << "Rex II" << same << false << false;
        // A differing date keeps the pair apart only while both have their own recorded sires.
        QTest::newRow("other date, parents of their own") << "Bran"
                                                          << "Bran" << other << true << false;
        QTest::newRow("other date, no parents recorded") << "Bran"
                                                         << "Bran" << other << false << true;
    }
    void findsPairsOfTheSameAnimal()
    {
        QFETCH(QString, firstName);
        QFETCH(QString, secondName);
        QFETCH(QString, secondDate);
        QFETCH(bool, withParents);
        QFETCH(bool, found);
        // Sire A shares the default date but not the name, so it never pairs with the tested
        // animals.
        const Id sireA = addAnimal("Sire A");
        const Id sireB = addAnimal("Sire B", "2010-01-01T00:00:00.000");
        addAnimal(firstName, "2020-05-06T00:00:00.000", withParents ? sireA : 0);
        addAnimal(secondName, secondDate, withParents ? sireB : 0);

        DuplicatesPage *page = openDuplicates();
        QVERIFY(page);
        const QList<QPair<QString, QString>> expected =
            found ? QList<QPair<QString, QString>>{{firstName, secondName}} : QList<QPair<QString, QString>>{};
        QCOMPARE(namesOf(page), expected);
        QCOMPARE(page->findChildren<QFrame *>("duplicatePair").size(), found ? 1 : 0);
    }

    // The pair stays hidden for the session: also in a list opened again with the same services.
    void notTheSameHidesThePair()
    {
        addAnimal("Rex");
        addAnimal("rex");
        addAnimal("Max");
        addAnimal("MAX");
        DuplicatesPage *page = openDuplicates();
        QVERIFY(page);
        // Two pairs: Rex with rex and Max with MAX.
        QCOMPARE(page->shownPairs().size(), std::size_t(2));
        QTest::mouseClick(cardButton(page, 0, "notTheSameButton"), Qt::LeftButton);
        QTRY_COMPARE(page->findChildren<QFrame *>("duplicatePair").size(), 1);
        QCOMPARE(namesOf(page), (QList<QPair<QString, QString>>{{"Max", "MAX"}}));
        // A second page on the same services keeps the first pair hidden.
        page = openDuplicates();
        QVERIFY(page);
        QCOMPARE(namesOf(page), (QList<QPair<QString, QString>>{{"Max", "MAX"}}));
        // Still four animals: hiding a pair deletes nothing.
        QCOMPARE(storedNames().size(), 4);
    }

    // The kept animal takes the chosen values and every offspring of the other, which goes with its
    // custom values; the Animals list shows the register as merged once the page closes.
    void mergeMovesOffspringAndKeepsTheChosenValues()
    {
        const Id collie = _env->insert("INSERT INTO Breeds (name) VALUES ('Collie')");
        const Id coat = _env->insert(
            "INSERT INTO CustomFields (breedId, fieldName, fieldType) VALUES (?, 'Coat', 'text')", {collie});
        const Id eyes = _env->insert(
            "INSERT INTO CustomFields (breedId, fieldName, fieldType) VALUES (?, 'Eyes', 'text')", {collie});
        // Both are Collies with the same date and no parents, but they differ in name, sex, photo
        // and both field values.
        const Id kept = addAnimal("Kinlark's Rex", "2020-05-06T00:00:00.000", 0, 0, "m", collie, "/photos/a.jpg");
        const Id removed = addAnimal("Kinlarks Rex", "2020-05-06T00:00:00.000", 0, 0, "u", collie, "/photos/b.jpg");
        const Id dam = addAnimal("Bella", "2018-01-01T00:00:00.000", 0, 0, "f");
        const Id pup = addAnimal("Pup", "2022-02-02T00:00:00.000", removed, dam);
        const Id firstPup = addAnimal("Elder pup", "2021-02-02T00:00:00.000", kept, dam);
        const auto value = [&](Id animal, Id field, const QString &text) {
            _env->exec("INSERT INTO CustomFieldValues (animalId, customFieldId, value) VALUES (?, ?, ?)",
                       {animal, field, text});
        };
        value(kept, coat, "Rough");
        value(removed, coat, "Smooth");
        value(kept, eyes, "Brown");
        value(removed, eyes, "Blue");

        DuplicatesPage *page = openDuplicatesFromAnimals();
        QVERIFY(page);
        QCOMPARE(page->shownPairs().size(), std::size_t(1));
        // Pup is the removed animal's only offspring.
        QCOMPARE(page->shownPairs().front().second.offspring, 1);
        OperationWatch merging(page, "mergeAnimals");
        QTest::mouseClick(cardButton(page, 0, "mergeButton"), Qt::LeftButton);
        QTRY_VERIFY(visibleDialog("mergeChooser"));
        auto *chooser = qobject_cast<MergeChooser *>(visibleDialog("mergeChooser"));
        // These are the five values where the two differ; the equal date and breed are not
        // offered.
        QCOMPARE(chooser->offeredValues(), QStringList({"Name", "Sex", "Photo", "Coat", "Eyes"}));
        // Every value starts on the first animal; only the name and the coat are switched to the
        // second.
        QVERIFY(chooser->findChild<QRadioButton *>("first:Name")->isChecked());
        chooser->findChild<QRadioButton *>("second:Name")->click();
        chooser->findChild<QRadioButton *>("second:Coat")->click();
        QVERIFY(answerDialog("mergeChooser", "Merge"));
        QVERIFY(merging.waitFor());

        const Animal merged = _env->storedAnimal(kept);
        QCOMPARE(merged.name, QString("Kinlarks Rex"));
        QCOMPARE(merged.sex, QString("m"));
        // Sex and photo stay those of the first animal, m and a.jpg.
        QCOMPARE(merged.photoPath, std::optional<QString>("/photos/a.jpg"));
        QCOMPARE(_env->storedAnimal(pup).sireId, OptionalId(kept));
        QCOMPARE(_env->storedAnimal(firstPup).sireId, OptionalId(kept));
        QVERIFY(_env->query("SELECT id FROM Animals WHERE id = ?", {removed}).empty());
        QVERIFY(_env->query("SELECT id FROM CustomFieldValues WHERE animalId = ?", {removed}).empty());
        QStringList values;
        for (const Row &row :
             _env->query("SELECT value FROM CustomFieldValues WHERE animalId = ? ORDER BY customFieldId", {kept}))
            values << std::get<QString>(row.columns().front().second);
        // Ordered by field id: the chosen second Coat "Smooth", then the first's Eyes "Brown".
        QCOMPARE(values, QStringList({"Smooth", "Brown"}));
        // At least one snapshot of kind BeforeMerge must exist after the merge.
        bool snapshotBefore = false;
        for (const SnapshotEntry &entry : listSnapshots(_env->databasePath()))
            snapshotBefore = snapshotBefore || entry.kind == SnapshotKind::BeforeMerge;
        QVERIFY(snapshotBefore);
        QTRY_VERIFY(page->shownPairs().empty());

        // Back on the list: the register as merged.
        auto *animals = qobject_cast<Animals *>(_root->home());
        // The watch is made before the pop because the pop starts the refetch.
        OperationWatch fetching(animals, "fetchAnimals");
        _root->navigator()->pop(page);
        QVERIFY(fetching.waitFor());
        const QAbstractItemModel *list = animals->findChild<QListView *>("animalList")->model();
        QStringList shown;
        for (int row = 0; row < list->rowCount(); ++row)
            shown << list->index(row, 0).data().toString();
        QVERIFY2(shown.contains("Kinlarks Rex") && !shown.contains("Kinlark's Rex"), qPrintable(shown.join(", ")));
        // Four animals remain: the merged Rex, Bella, Pup and Elder pup.
        QCOMPARE(shown.size(), 4);
    }

    // A merge that would make an animal its own ancestor is refused with the reason; nothing is written.
    void refusedMergeChangesNothing_data()
    {
        QTest::addColumn<bool>("eachTheOthersParent");
        QTest::addColumn<QString>("chosenValue");
        // The second Rex's sire is the first, so picking the second's sire would make the merged
        // animal descend from itself; when each is the other's sire, the default choice already
        // does.
        QTest::newRow("one the other's parent, its sire chosen") << false << "second:Sire";
        QTest::newRow("each the other's parent") << true << "";
    }
    void refusedMergeChangesNothing()
    {
        QFETCH(bool, eachTheOthersParent);
        QFETCH(QString, chosenValue);
        const Id first = addAnimal("Rex");
        const Id second = addAnimal("Rex", "2020-05-06T00:00:00.000", first);
        if (eachTheOthersParent)
            _env->exec("UPDATE Animals SET sireId = ? WHERE id = ?", {second, first});
        // The database file's bytes are taken before the page opens and must be identical after
        // the refusal.
        const QByteArray before = fileBytes(_env->databasePath());
        DuplicatesPage *page = openDuplicates();
        QVERIFY(page);
        QCOMPARE(page->shownPairs().size(), std::size_t(1));
        // The log is attached before the merge so the refusal message is caught.
        MessageLog messages(page);
        OperationWatch merging(page, "mergeAnimals");
        QTest::mouseClick(cardButton(page, 0, "mergeButton"), Qt::LeftButton);
        QTRY_VERIFY(visibleDialog("mergeChooser"));
        if (!chosenValue.isEmpty())
            visibleDialog("mergeChooser")->findChild<QRadioButton *>(chosenValue)->click();
        QVERIFY(answerDialog("mergeChooser", "Merge"));
        QVERIFY(merging.waitFor());

        QVERIFY2(messages.last().startsWith("Merge refused: "), qPrintable(messages.last()));
        QVERIFY2(messages.last().contains("ancestor"), qPrintable(messages.last()));
        QCOMPARE(storedNames(), QStringList({"Rex", "Rex"}));
        QCOMPARE(fileBytes(_env->databasePath()), before);
        // A refused merge leaves no snapshot behind.
        QVERIFY(listSnapshots(_env->databasePath()).isEmpty());
        QCOMPARE(page->shownPairs().size(), std::size_t(1));
    }

    void cancelledMergeChangesNothing()
    {
        addAnimal("Rex");
        // The female rex differs in sex, so the chooser has something to ask.
        addAnimal("rex", "2020-05-06T00:00:00.000", 0, 0, "f");
        DuplicatesPage *page = openDuplicates();
        QVERIFY(page);
        OperationWatch merging(page, "mergeAnimals");
        QTest::mouseClick(cardButton(page, 0, "mergeButton"), Qt::LeftButton);
        QTRY_VERIFY(visibleDialog("mergeChooser"));
        QVERIFY(answerDialog("mergeChooser", "Cancel"));
        // A cancelled merge still ends its mergeAnimals operation, and both animals stay.
        QVERIFY(merging.waitFor());
        QCOMPARE(storedNames(), QStringList({"Rex", "rex"}));
    }
};

QTEST_MAIN(TestDuplicates)
#include "test_duplicates.moc"
