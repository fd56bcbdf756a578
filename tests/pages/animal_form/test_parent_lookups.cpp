/*
 * Tests the sire and dam lookups on the animal form. It covers searching on each keystroke,
 * matching that ignores case and honours LIKE-style wildcards, filtering by sex, choosing and
 * clearing a parent, answers that come late or out of order, and loading stored parent names
 * without overwriting what the user did. Helpers find a lookup by its input's accessible name,
 * read the visible result list, find the trailing tool buttons, type and then pick a result once
 * every keystroke's search has answered, and press Save and wait for the form to close. WorkerHold
 * keeps the database worker busy so a test can act while the form's loads are still pending.
 */
#include "support/register_fixture.h"

#include "pages/parts/parent_lookup.h"
#include "support/worker_hold.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

using namespace kinlark;
using namespace kinlark::testing;

class TestParentLookups : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<OpenedForm> _opened;

    // Opens the form for animal, or for a new animal when none is given, and waits for the form to
    // load.
    void open(std::optional<Animal> animal = std::nullopt)
    {
        _opened = std::make_unique<OpenedForm>(_env->services(), std::move(animal));
        QVERIFY(_opened->loaded());
    }
    // Matches on the input's accessible name, which is the field label such as Sire (Father).
    // Returns null when no lookup has that label.
    ParentLookup *lookup(const QString &label) const
    {
        for (auto *lookup : _opened->form->findChildren<ParentLookup *>())
            if (lookup->input()->accessibleName() == label)
                return lookup;
        return nullptr;
    }
    // A hidden result list reads as no names, so tests compare what the user sees rather than
    // items left in a closed list.
    static QStringList listed(ParentLookup *lookup)
    {
        QStringList names;
        if (!lookup->resultList()->isVisible())
            return names;
        for (int row = 0; row < lookup->resultList()->count(); ++row)
            names << lookup->resultList()->item(row)->text();
        return names;
    }
    // Finds a tool button inside the lookup by accessible name, or null when there is none.
    // search() relies on the null to show that no Search button exists.
    static QToolButton *trailing(ParentLookup *lookup, const QString &tooltip)
    {
        for (auto *button : lookup->findChildren<QToolButton *>())
            if (button->accessibleName() == tooltip)
                return button;
        return nullptr;
    }
    // Types the text, waits for the searches to answer, then clicks the given row, which must
    // exist in the visible result list.
    void choose(ParentLookup *lookup, const QString &typed, int row)
    {
        QSignalSpy searches(lookup, &ParentLookup::searchFinished);
        QTest::keyClicks(lookup->input(), typed);
        // Every keystroke's search has answered, so none lands after the choice.
        QTRY_COMPARE(searches.count(), typed.size());
        QVERIFY(lookup->resultList()->isVisible());
        QListWidget *results = lookup->resultList();
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                          results->visualItemRect(results->item(row)).center());
    }
    // Clicks every push button labelled Save Animal, then waits until the form reports that it has
    // closed.
    void save()
    {
        for (auto *button : _opened->form->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Save Animal"))
                button->click();
        QTRY_VERIFY(_opened->closed);
    }

private slots:
    void init() { _env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        _opened.reset();
        _env.reset();
    }

    void search_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // R matches Arno, Bruno and all ten Rex rows. Of those twelve, only the first ten by name
        // are listed, so Rex 09 and Rex 10 drop out. The female rows are never candidates for a
        // sire.
        QTest::newRow("sire, one letter, any case") << QStringLiteral("Sire (Father)") << QStringLiteral("R")
                                                    << QStringList{"Arno",   "Bruno",  "Rex 01", "Rex 02", "Rex 03",
                                                                   "Rex 04", "Rex 05", "Rex 06", "Rex 07", "Rex 08"};
        // e in the dam lookup finds Bella and Dora Lee. The males that contain an e are not listed
        // here.
        QTest::newRow("dam") << QStringLiteral("Dam (Mother)") << QStringLiteral("e")
                             << QStringList{"Bella", "Dora Lee"};
        // The match can fall anywhere in the name: Br_n matches the Brun inside Bruno.
        QTest::newRow("underscore is any one character")
            << QStringLiteral("Sire (Father)") << QStringLiteral("Br_n") << QStringList{"Bruno"};
        // D%e spans the run ora L in Dora Lee.
        QTest::newRow("percent is any run")
            << QStringLiteral("Dam (Mother)") << QStringLiteral("D%e") << QStringList{"Dora Lee"};
        // Nobody has sex u, so it matches neither lookup even when typed in full.
        QTest::newRow("unknown sex is never listed")
            << QStringLiteral("Sire (Father)") << QStringLiteral("Nobody") << QStringList{};
    }

    // Each keystroke searches; a lookup lists at most 10 animals of its sex, by name.
    void search()
    {
        QFETCH(QString, label);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        // Inserted from Rex 10 down to Rex 01, so the listed order comes from sorting by name, not
        // from insertion.
        for (int i = 10; i >= 1; --i)
            insertAnimalRow(*_env, QStringLiteral("Rex %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("m"));
        insertAnimalRow(*_env, QStringLiteral("Bruno"), QStringLiteral("m"));
        // Only Arno gets a birth date, which the first row's UserRole data is checked against
        // below.
        insertAnimalRow(*_env, QStringLiteral("Arno"), QStringLiteral("m"), QStringLiteral("2021-04-23T00:00:00.000"));
        insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"));
        insertAnimalRow(*_env, QStringLiteral("Dora Lee"), QStringLiteral("f"));
        insertAnimalRow(*_env, QStringLiteral("Nobody"), QStringLiteral("u"));
        open();
        ParentLookup *parentLookup = lookup(label);
        // The search icon is a decoration, not a button that does nothing.
        auto *searchIcon = parentLookup->findChild<QLabel *>(QStringLiteral("fieldIcon"));
        QVERIFY(searchIcon && searchIcon->isVisible());
        QVERIFY(!trailing(parentLookup, QStringLiteral("Search")));
        QSignalSpy searches(parentLookup, &ParentLookup::searchFinished);
        QTest::keyClicks(parentLookup->input(), typed);
        // Once there is text in the input, the Clear button appears and the search icon hides.
        QVERIFY(trailing(parentLookup, QStringLiteral("Clear"))->isVisible());
        QVERIFY(!searchIcon->isVisible());
        QTRY_COMPARE(searches.count(), typed.size()); // one search per keystroke
        QCOMPARE(listed(parentLookup), expected);
        // The list may be no taller than ParentLookup::maximumListHeight.
        QVERIFY(parentLookup->resultList()->height() <= ParentLookup::maximumListHeight);
        if (typed == QLatin1String("R"))
            QCOMPARE(parentLookup->resultList()->item(0)->data(Qt::UserRole).toString(),
                     QStringLiteral("ID: 12 - 04/23/2021"));
    }

    // Choosing rows sets the parents, shows their names and closes the lists; a save stores them.
    // Emptying an input, by deleting or by its clear button, closes the list and keeps the choice.
    void chooseSireAndDamAndSave()
    {
        const Id sire = insertAnimalRow(*_env, QStringLiteral("Rex"), QStringLiteral("m"));
        const Id dam = insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"));
        const Id child = insertAnimalRow(*_env, QStringLiteral("Pup"), QStringLiteral("u"));
        open(_env->storedAnimal(child));

        ParentLookup *sireLookup = lookup(QStringLiteral("Sire (Father)"));
        // re matches only Rex among the males.
        choose(sireLookup, QStringLiteral("re"), 0);
        QCOMPARE(sireLookup->input()->text(), QStringLiteral("Rex"));
        QVERIFY(!sireLookup->resultList()->isVisible());
        // Clearing empties the text but keeps the chosen sire, as the save below shows.
        QTest::mouseClick(trailing(sireLookup, QStringLiteral("Clear")), Qt::LeftButton);
        QCOMPARE(sireLookup->input()->text(), QString());

        ParentLookup *damLookup = lookup(QStringLiteral("Dam (Mother)"));
        choose(damLookup, QStringLiteral("bel"), 0);
        QCOMPARE(damLookup->input()->text(), QStringLiteral("Bella"));
        QSignalSpy searches(damLookup, &ParentLookup::searchFinished);
        // After the choice the input reads Bella. Typing x gives Bellax, and six Backspaces empty
        // it: one plus six makes seven searches. Because the last one leaves the input empty, no
        // list shows.
        QTest::keyClicks(damLookup->input(), QStringLiteral("x"));
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(damLookup->input(), Qt::Key_Backspace);
        QTRY_COMPARE(searches.count(), 7);
        QVERIFY(!damLookup->resultList()->isVisible());

        save();
        // The sire survives the clear, and the dam survives being typed over and deleted.
        QCOMPARE(_env->storedAnimal(child).sireId, OptionalId(sire));
        QCOMPARE(_env->storedAnimal(child).damId, OptionalId(dam));
    }

    // The answer to a search that was superseded by emptying the input never opens the list.
    void emptiedInputShowsNoListEvenWhenAnAnswerComesLate()
    {
        insertAnimalRow(*_env, QStringLiteral("Rex"), QStringLiteral("m"));
        open();
        ParentLookup *sireLookup = lookup(QStringLiteral("Sire (Father)"));
        QSignalSpy searches(sireLookup, &ParentLookup::searchFinished);
        // r then Backspace makes two searches, the second for an empty input. Whichever answer
        // comes last, no list may open.
        QTest::keyClicks(sireLookup->input(), QStringLiteral("r"));
        QTest::keyClick(sireLookup->input(), Qt::Key_Backspace);
        QTRY_COMPARE(searches.count(), 2);
        QCOMPARE(listed(sireLookup), QStringList{});

        // And a newer answer is not replaced by an older one.
        QTest::keyClicks(sireLookup->input(), QStringLiteral("rex"));
        QTRY_COMPARE(searches.count(), 5);
        QCOMPARE(listed(sireLookup), QStringList{"Rex"});
    }

    // The opened animal is not excluded from its own lookup, so it can be saved as its own sire.
    void ownAnimalIsListedInItsOwnLookup()
    {
        const Id id = insertAnimalRow(*_env, QStringLiteral("Rex"), QStringLiteral("m"));
        open(_env->storedAnimal(id));
        ParentLookup *sireLookup = lookup(QStringLiteral("Sire (Father)"));
        choose(sireLookup, QStringLiteral("Rex"), 0);
        save();
        QCOMPARE(_env->storedAnimal(id).sireId, OptionalId(id));
    }

    // The parents' names are filled in on opening; a parent whose row is gone leaves its input
    // empty and its id is written back by a save.
    void initialParentNames()
    {
        const Id sire = insertAnimalRow(*_env, QStringLiteral("Rex"), QStringLiteral("m"));
        // The dam id 77 belongs to no row in the register.
        const Id child = insertAnimalRow(*_env, QStringLiteral("Pup"), QStringLiteral("f"),
                                         QStringLiteral("2022-01-01"), Value(), Value(), sire, 77);
        open(_env->storedAnimal(child));
        QCOMPARE(lookup(QStringLiteral("Sire (Father)"))->input()->text(), QStringLiteral("Rex"));
        // With no row for id 77 there is no name to show, so the dam's input stays empty.
        QCOMPARE(lookup(QStringLiteral("Dam (Mother)"))->input()->text(), QString());
        QVERIFY(!lookup(QStringLiteral("Sire (Father)"))->resultList()->isVisible());
        save();
        QCOMPARE(_env->storedAnimal(child).sireId, OptionalId(sire));
        // The save writes back 77, the id the form was opened with.
        QCOMPARE(_env->storedAnimal(child).damId, OptionalId(77));
    }

    void initialNamesNeverOverwriteTheUser_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("typed into both inputs") << false;
        QTest::newRow("another dam chosen") << true;
    }

    // A stored parent's name that arrives after the user typed in its input, or chose another
    // parent there, leaves what the user did as it is.
    void initialNamesNeverOverwriteTheUser()
    {
        QFETCH(bool, choose);
        const Id rex = insertAnimalRow(*_env, QStringLiteral("Rex"), QStringLiteral("m"));
        const Id bella = insertAnimalRow(*_env, QStringLiteral("Bella"), QStringLiteral("f"));
        const Id dora = insertAnimalRow(*_env, QStringLiteral("Dora"), QStringLiteral("f"));
        const Id child = insertAnimalRow(*_env, QStringLiteral("Pup"), QStringLiteral("f"),
                                         QStringLiteral("2022-01-01"), Value(), Value(), rex, bella);
        _opened = std::make_unique<OpenedForm>(_env->services(), _env->storedAnimal(child));
        // The form's loads wait behind this until the user has acted.
        auto hold = std::make_unique<WorkerHold>(_env->database());
        // Waits until the parent-name load has started and is held back behind the hold.
        QTRY_VERIFY(_opened->parentNamesLoaded.operation() && _opened->parentNamesLoaded.operation()->isRunning());
        ParentLookup *sireLookup = lookup(QStringLiteral("Sire (Father)"));
        ParentLookup *damLookup = lookup(QStringLiteral("Dam (Mother)"));

        if (!choose) {
            // The user types into both inputs before any stored name has arrived.
            QTest::keyClicks(sireLookup->input(), QStringLiteral("Ma"));
            QTest::keyClicks(damLookup->input(), QStringLiteral("Xe"));
            hold->release();
            QVERIFY(_opened->loaded());
            // The names that arrive after the release leave the typed text in place.
            QCOMPARE(sireLookup->input()->text(), QStringLiteral("Ma"));
            QCOMPARE(damLookup->input()->text(), QStringLiteral("Xe"));
            save();
            // Typing without choosing leaves the stored parents as they were, so the save writes
            // back rex and bella.
            QCOMPARE(_env->storedAnimal(child).sireId, OptionalId(rex));
            QCOMPARE(_env->storedAnimal(child).damId, OptionalId(bella));
            return;
        }
        // The dam's name is asked for once the sire's has come; it then waits behind a second hold
        // while the user chooses from the search answered before it.
        QSignalSpy searches(damLookup, &ParentLookup::searchFinished);
        // Do makes two searches, which queue up behind the first hold.
        QTest::keyClicks(damLookup->input(), QStringLiteral("Do"));
        // Started as queued, so the sire's name and both searches get through before it, while the
        // dam's name waits behind it.
        auto second = std::make_unique<WorkerHold>(_env->database(), WorkerHold::Start::Queued);
        hold->release();
        QTRY_COMPARE(searches.count(), 2);
        QTRY_COMPARE(sireLookup->input()->text(), QStringLiteral("Rex"));
        QListWidget *results = damLookup->resultList();
        QCOMPARE(results->item(0)->text(), QStringLiteral("Dora"));
        // Dora is chosen while Bella's name is still pending.
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(0)).center());
        QCOMPARE(damLookup->input()->text(), QStringLiteral("Dora"));
        second->release();
        QVERIFY(_opened->loaded());
        // Bella's late name does not replace the chosen Dora.
        QCOMPARE(damLookup->input()->text(), QStringLiteral("Dora"));
        save();
        QCOMPARE(_env->storedAnimal(child).damId, OptionalId(dora));
    }
};

QTEST_MAIN(TestParentLookups)
#include "test_parent_lookups.moc"
