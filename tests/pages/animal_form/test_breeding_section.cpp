#include "breeding_register_fixture.h"

#include "database/animal_store.h"
#include "pages/animal_form/breeding_section.h"
#include "pages/parts/inbreeding_view.h"
#include "support/await_task.h"
#include "support/statement_log.h"

#include <QLabel>
#include <QPushButton>

using namespace kinlark;
using namespace kinlark::testing;

class TestBreedingSection : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<RegisterRows> _rows;
    std::unique_ptr<OpenedForm> _opened;

    // Opens the form of a stored animal and waits for its figures.
    void open(const QString &name)
    {
        _opened = std::make_unique<OpenedForm>(_env->services(), _rows->animal(name));
        QVERIFY(_opened->loaded());
        QTRY_VERIFY(figures() && !shownValue().startsWith(QStringLiteral("Computing")));
    }
    BreedingSection *section() const { return _opened->form->findChild<BreedingSection *>(); }
    InbreedingView *figures() const
    {
        BreedingSection *shown = section();
        return shown ? shown->figures() : nullptr;
    }
    // The figure shown, or nothing while the section is not there; safe to wait on.
    QString shownValue() const { return figures() ? figures()->valueLabel()->text() : QString(); }

    // Full sibs C and D out of A and B, a generation apart each.
    void addFullSibs()
    {
        _rows->add(QStringLiteral("A"), QStringLiteral("m"), 2010);
        _rows->add(QStringLiteral("B"), QStringLiteral("f"), 2010);
        _rows->add(QStringLiteral("C"), QStringLiteral("m"), 2013, QStringLiteral("A"), QStringLiteral("B"));
        _rows->add(QStringLiteral("D"), QStringLiteral("f"), 2013, QStringLiteral("A"), QStringLiteral("B"));
    }

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        _rows = std::make_unique<RegisterRows>(*_env);
    }
    void cleanup()
    {
        _opened.reset();
        _rows.reset();
        _env.reset();
    }

    void figuresWithTheirDepth_data()
    {
        QTest::addColumn<QString>("dam"); // X's dam; its sire is C
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<QStringList>("ancestors");

        QTest::newRow("full sibs") << "D"
                                   << "25.00 %"
                                   << "over 2 generations; 5-generation pedigree 40 % complete"
                                   << QStringList{QStringLiteral("A: 12.50 %"), QStringLiteral("B: 12.50 %")};
        // No ancestor repeats: 0.00 %, and no list.
        QTest::newRow("unrelated") << "E"
                                   << "0.00 %"
                                   << "over 2 generations; 5-generation pedigree 26 % complete" << QStringList{};
        QTest::newRow("dam unknown") << ""
                                     << "0.00 %"
                                     << "over 2 generations; 5-generation pedigree 0 % complete" << QStringList{};
    }
    void figuresWithTheirDepth()
    {
        QFETCH(QString, dam);
        QFETCH(QString, value);
        QFETCH(QString, depth);
        QFETCH(QStringList, ancestors);
        addFullSibs();
        _rows->add(QStringLiteral("E"), QStringLiteral("f"), 2013);
        _rows->add(QStringLiteral("X"), QStringLiteral("f"), 2016, QStringLiteral("C"), dam);
        open(QStringLiteral("X"));
        QCOMPARE(figures()->valueLabel()->text(), value);
        QCOMPARE(figures()->depthLabel()->text(), depth);
        QCOMPARE(figures()->ancestorLines(), ancestors);
        // Each figure's accessible name holds its text.
        QCOMPARE(figures()->valueLabel()->accessibleName(), QStringLiteral("Inbreeding (COI): ") + value);
        QCOMPARE(figures()->depthLabel()->accessibleName(), depth);
        for (QLabel *line : figures()->findChildren<QLabel *>(QStringLiteral("commonAncestor")))
            QCOMPARE(line->accessibleName(), line->text());
        // The section follows the form's existing content and says what unsaved edits do.
        QVERIFY(labelText(section(), QStringLiteral("breedingNote")).contains(QStringLiteral("count after Save")));
        auto *cancel = _opened->form->findChild<QPushButton *>(QStringLiteral("cancelButton"));
        QVERIFY(section()->mapTo(_opened->form, QPoint()).y() > cancel->mapTo(_opened->form, QPoint()).y());
    }

    void tenAncestorsThenHowManyMore()
    {
        // Six generations of full-sib mating: twelve common ancestors behind the last pair.
        addFullSibs();
        QString sire = QStringLiteral("C");
        QString dam = QStringLiteral("D");
        for (int g = 1; g <= 5; ++g) {
            const QString son = QStringLiteral("S%1").arg(g);
            const QString daughter = QStringLiteral("D%1").arg(g);
            _rows->add(son, QStringLiteral("m"), 2013 + 2 * g, sire, dam);
            _rows->add(daughter, QStringLiteral("f"), 2013 + 2 * g, sire, dam);
            sire = son;
            dam = daughter;
        }
        _rows->add(QStringLiteral("X"), QStringLiteral("m"), 2030, sire, dam);
        open(QStringLiteral("X"));
        const QStringList lines = figures()->ancestorLines();
        QCOMPARE(lines.size(), 11);
        QVERIFY2(lines.first().startsWith(QStringLiteral("S4: ")), qPrintable(lines.first()));
        QCOMPARE(lines.last(), QStringLiteral("and 2 more"));
    }

    void loopIsNamedInsteadOfAFigure()
    {
        _rows->add(QStringLiteral("Rex"), QStringLiteral("m"), 2018);
        _rows->add(QStringLiteral("Max"), QStringLiteral("m"), 2020, QStringLiteral("Rex"));
        _rows->exec(QStringLiteral("UPDATE Animals SET sireId = ? WHERE id = ?"), {_rows->id("Max"), _rows->id("Rex")},
                    _rows->id("Rex"));
        open(QStringLiteral("Rex"));
        QCOMPARE(figures()->valueLabel()->text(), QStringLiteral("not computable"));
        QCOMPARE(figures()->depthLabel()->text(), QStringLiteral("Rex is his own grandsire (through Max)"));
    }

    // The register is read whole at most once for a database (it may have been read while this
    // one was still empty, by work the test before left running; the animals added since are then
    // read one by one); another form reads nothing, and after a write only the animal written is
    // read again.
    void registerIsReadOnceAndKeptCurrent()
    {
        const QString columns =
            QStringLiteral("SELECT id, sireId, damId, sex, dateOfBirth, name, photoPath FROM Animals");
        const QString wholeRead = columns + QStringLiteral(" ORDER BY id");
        const QString oneRead = columns + QStringLiteral(" WHERE id = ?");
        StatementLog log(_env->database());
        const auto count = [&log](const QString &statement) { return log.statements().filter(statement).size(); };
        addFullSibs();
        _rows->add(QStringLiteral("X"), QStringLiteral("f"), 2016, QStringLiteral("C"));
        open(QStringLiteral("X"));
        const qsizetype wholeReads = count(wholeRead);
        const qsizetype rowReads = count(oneRead);
        QVERIFY(wholeReads <= 1);

        open(QStringLiteral("C"));
        QCOMPARE(figures()->valueLabel()->text(), QStringLiteral("0.00 %"));
        QCOMPARE(count(wholeRead), wholeReads);
        QCOMPARE(count(oneRead), rowReads);

        open(QStringLiteral("X"));
        Animal x = _rows->animal(QStringLiteral("X"));
        x.damId = _rows->id(QStringLiteral("D"));
        awaitTask(_env->services().animalStore().saveAnimal(AnimalSave{x, std::nullopt}));
        QTRY_COMPARE(shownValue(), QStringLiteral("25.00 %"));
        QCOMPARE(count(wholeRead), wholeReads);
        QCOMPARE(count(oneRead), rowReads + 1);
    }

    void newAnimalHasNoSection()
    {
        _opened = std::make_unique<OpenedForm>(_env->services());
        QVERIFY(_opened->loaded());
        QVERIFY(!section());
    }

    // Another write of the register (here the store's save, as any form does it) is heard and the
    // figures are computed again.
    void figuresFollowWrites()
    {
        addFullSibs();
        _rows->add(QStringLiteral("X"), QStringLiteral("f"), 2016, QStringLiteral("C"));
        open(QStringLiteral("X"));
        QCOMPARE(figures()->valueLabel()->text(), QStringLiteral("0.00 %"));
        Animal x = _rows->animal(QStringLiteral("X"));
        x.damId = _rows->id(QStringLiteral("D"));
        awaitTask(_env->services().animalStore().saveAnimal(AnimalSave{x, std::nullopt}));
        QTRY_COMPARE(shownValue(), QStringLiteral("25.00 %"));
    }
};

QTEST_MAIN(TestBreedingSection)
#include "test_breeding_section.moc"
