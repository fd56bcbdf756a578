/*
 * Tests the parent warnings on the animal form: the form checks a chosen or stored sire or dam
 * against the register and lists what it finds in a MessageLine beside that parent's input. Every
 * test starts from the family built in init. open() attaches a spy to parentChecked before waiting
 * for the load, so checks answered during loading are counted too. choose() follows a user's path
 * by typing into a lookup found by its accessible name and clicking the first result. Answers
 * arrive asynchronously, so the tests wait with QTRY on the messages or the check count.
 */
#include "breeding_register_fixture.h"

#include "pages/parts/parent_lookup.h"
#include "toolkit/message_line.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace kinlark;
using namespace kinlark::testing;

class TestBreedingWarnings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<RegisterRows> _rows;
    std::unique_ptr<OpenedForm> _opened;

    // The spy is recreated for each opened form, so counts start at zero, and cleanup drops it
    // before the form it watches.
    std::unique_ptr<QSignalSpy> _checks;

    // Opens the form; _checks counts the answered checks of its parents from the start.
    void open(std::optional<Animal> animal = std::nullopt)
    {
        _opened = std::make_unique<OpenedForm>(_env->services(), std::move(animal));
        _checks = std::make_unique<QSignalSpy>(_opened->form.data(), &AnimalDetails::parentChecked);
        QVERIFY(_opened->loaded());
    }
    ParentLookup *lookup(const QString &label) const
    {
        // Lookups are told apart by their input's accessible name, such as "Sire (Father)". The
        // result is nullptr when none matches.
        for (auto *lookup : _opened->form->findChildren<ParentLookup *>())
            if (lookup->input()->accessibleName() == label)
                return lookup;
        return nullptr;
    }
    MessageLine *warnings(const QString &objectName) const
    {
        return _opened->form->findChild<MessageLine *>(objectName);
    }
    // Types into a lookup, waits for every keystroke's answer and chooses the first row.
    void choose(const QString &label, const QString &typed)
    {
        ParentLookup *parentLookup = lookup(label);
        QSignalSpy searches(parentLookup, &ParentLookup::searchFinished);
        QTest::keyClicks(parentLookup->input(), typed);
        // One searchFinished arrives per keystroke, for example three for "Max", so the list
        // reflects the whole text before row 0 is clicked.
        QTRY_COMPARE(searches.count(), typed.size());
        QListWidget *results = parentLookup->resultList();
        QVERIFY(results->isVisible());
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(0)).center());
    }
    // Rex, his son Max and grandson Duke; Bella; Tom, a male born on Rex's birthday.
    void addFamily()
    {
        _rows->add(QStringLiteral("Rex"), QStringLiteral("m"), 2018);
        _rows->add(QStringLiteral("Bella"), QStringLiteral("f"), 2017);
        _rows->add(QStringLiteral("Max"), QStringLiteral("m"), 2020, QStringLiteral("Rex"), QStringLiteral("Bella"));
        _rows->add(QStringLiteral("Duke"), QStringLiteral("m"), 2022, QStringLiteral("Max"));
        _rows->add(QStringLiteral("Tom"), QStringLiteral("m"), 2018);
    }

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        _rows = std::make_unique<RegisterRows>(*_env);
        addFamily();
    }
    void cleanup()
    {
        _checks.reset();
        _opened.reset();
        _rows.reset();
        _env.reset();
    }

    void warningsAsSoonAsAParentIsChosen_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");

        // Choosing Max as Rex's sire gives Rex the chain Rex→Max→Rex, two generations up. Max
        // (2020) is also younger than Rex (2018).
        QTest::newRow("own grandsire") << "Max"
                                       << QStringList{QStringLiteral("Rex would be his own grandsire"),
                                                      QStringLiteral("Max was born after Rex")};
        // Duke's sire is Max and Max's sire is Rex, so Rex lands three generations above himself,
        // and the message names both animals in between.
        QTest::newRow("own great-grandsire, named")
            << "Duke"
            << QStringList{QStringLiteral("Rex would be his own great-grandsire (through Duke and Max)"),
                           QStringLiteral("Duke was born after Rex")};
        // Tom shares Rex's year and has no link to Rex, so only the date warning is expected.
        QTest::newRow("born the same day")
            << "Tom" << QStringList{QStringLiteral("Tom was born on the same day as Rex")};
    }
    void warningsAsSoonAsAParentIsChosen()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        open(_rows->animal(QStringLiteral("Rex")));
        MessageLine *line = warnings(QStringLiteral("sireWarnings"));
        QVERIFY(line && !line->isVisible());
        choose(QStringLiteral("Sire (Father)"), typed);
        QTRY_COMPARE(line->messages(), expected);
        QVERIFY(line->isVisible());
        // Plain text, read out by its accessible name, and beside the input for screen readers too.
        QCOMPARE(line->textFormat(), Qt::PlainText);
        QCOMPARE(line->accessibleName(), expected.join(QLatin1Char('\n')));
        QCOMPARE(lookup(QStringLiteral("Sire (Father)"))->input()->accessibleDescription(),
                 expected.join(QLatin1Char('\n')));

        // A warning never blocks the save.
        _opened->form->findChild<QPushButton *>(QStringLiteral("saveAnimalButton"))->click();
        // closed turns true only after the save goes through, and the stored sire is then checked
        // against the chosen animal.
        QTRY_VERIFY(_opened->closed);
        QCOMPARE(_rows->animal(QStringLiteral("Rex")).sireId, OptionalId(_rows->id(typed)));
    }

    // The warnings follow the sex chosen on the form.
    void warningsFollowTheChosenSex()
    {
        open(_rows->animal(QStringLiteral("Rex")));
        choose(QStringLiteral("Sire (Father)"), QStringLiteral("Max"));
        MessageLine *line = warnings(QStringLiteral("sireWarnings"));
        QTRY_VERIFY(!line->messages().isEmpty());
        QCOMPARE(line->messages().first(), QStringLiteral("Rex would be his own grandsire"));
        QRadioButton *female = nullptr;
        for (auto *button : _opened->form->findChildren<QRadioButton *>())
            if (button->text() == QLatin1String("Female"))
                female = button;
        QVERIFY(female);
        female->click();
        // Only the sex changes here, and the warning is reworded without choosing the sire again.
        QTRY_COMPARE(line->messages().first(), QStringLiteral("Rex would be her own grandsire"));
    }

    // A stored parent of the wrong sex (its sex edited since) is told when the form opens.
    void storedParentOfTheWrongSex()
    {
        // Tom is passed in the dam's place, while Max, a male, is the sire, so only the dam line
        // warns.
        _rows->add(QStringLiteral("Pup"), QStringLiteral("f"), 2023, QStringLiteral("Max"), QStringLiteral("Tom"));
        open(_rows->animal(QStringLiteral("Pup")));
        QTRY_COMPARE(warnings(QStringLiteral("damWarnings"))->messages(),
                     QStringList{QStringLiteral("Tom is recorded as male but is chosen as dam")});
        QVERIFY(warnings(QStringLiteral("sireWarnings"))->messages().isEmpty());
    }

    // A new animal cannot be its own ancestor; its date, once chosen, is compared.
    void newAnimalAfterItsDateIsChosen()
    {
        open();
        QTest::keyClicks(_opened->form->findChild<QLineEdit *>(QStringLiteral("nameInput")), QStringLiteral("Pup"));
        choose(QStringLiteral("Sire (Father)"), QStringLiteral("Duke"));
        MessageLine *line = warnings(QStringLiteral("sireWarnings"));
        // No date yet: nothing to say.
        QTRY_COMPARE(_checks->count(), 1);
        QVERIFY(line->messages().isEmpty());
        auto *dateField = _opened->form->findChild<QWidget *>(QStringLiteral("dateOfBirthField"));
        QTest::mouseClick(dateField->findChild<QLineEdit *>(), Qt::LeftButton);
        QDialog *picker = nullptr;
        QTRY_VERIFY((picker = openDatePicker()));
        // 3 March 2021 falls before Duke's birth in 2022, so Duke is reported as born after Pup.
        confirmDate(picker, QDate(2021, 3, 3));
        QTRY_COMPARE(line->messages(), QStringList{QStringLiteral("Duke was born after Pup")});
    }

    // A parent whose date of birth cannot be read is compared with nothing.
    void unreadableParentDate()
    {
        const Id odd = insertAnimalRow(*_env, QStringLiteral("Odd"), QStringLiteral("m"), QStringLiteral("garbage"));
        // The row is written directly rather than through the store, so its id is announced on
        // animalChanges here.
        _env->services().animalChanges().announce({odd});
        _rows->exec(QStringLiteral("UPDATE Animals SET sireId = ? WHERE id = ?"),
                    {odd, _rows->id(QStringLiteral("Max"))}, _rows->id(QStringLiteral("Max")));
        open(_rows->animal(QStringLiteral("Max")));
        // Both stored parents are checked: nothing to say about either.
        QTRY_COMPARE(_checks->count(), 2);
        QVERIFY(warnings(QStringLiteral("sireWarnings"))->messages().isEmpty());
        QVERIFY(warnings(QStringLiteral("damWarnings"))->messages().isEmpty());
    }
};

QTEST_MAIN(TestBreedingWarnings)
#include "test_breeding_warnings.moc"
