/*
 * Tests how the breeding figures and the register check behave when parents form a loop. loopOf
 * builds a chain of sires that returns to Rex, with Pup below it and Kit beside it. The tests
 * check that the figures for animals on or below the loop give the loop's description instead of a
 * number, and that Kit, outside the loop, is computed. They also check that checkPedigrees reports
 * each animal on the loop, with runs on a dam loop and 10,000 animals. Finally they check
 * animalsOnParentLoops on plain arrays of parent indexes.
 */
#include "breeding/breeding_figures.h"
#include "breeding/parent_loops.h"
#include "breeding/pedigree_check.h"
#include "pedigree_builder.h"

#include <QTest>

#include <array>
#include <vector>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// A loop of `length` males: Rex's sire is L1, L1's sire L2, ..., and the last one's sire is Rex.
// Below the loop: Pup, a son of Rex and of Bella (outside the loop); Bella's daughter Kit.
PedigreeBuilder loopOf(int length)
{
    PedigreeBuilder builder;
    builder.add(QStringLiteral("Rex"), {}, {}, Sex::Male);
    for (int i = 1; i < length; ++i)
        builder.add(QStringLiteral("L%1").arg(i), {}, {}, Sex::Male);
    // Each animal's sire is the next one (L1 is Rex's sire). For length 3: Rex's sire is L1, L1's
    // sire is L2, and line below makes L2's sire Rex.
    for (int i = 1; i < length; ++i)
        builder.setSire(i == 1 ? QStringLiteral("Rex") : QStringLiteral("L%1").arg(i - 1),
                        builder.id(QStringLiteral("L%1").arg(i)));
    // For length 1 there is no L animal, so Rex becomes his own sire.
    builder.setSire(length == 1 ? QStringLiteral("Rex") : QStringLiteral("L%1").arg(length - 1),
                    builder.id(QStringLiteral("Rex")));
    builder.add(QStringLiteral("Bella"), {}, {}, Sex::Female);
    builder.add(QStringLiteral("Pup"), QStringLiteral("Rex"), QStringLiteral("Bella"), Sex::Female);
    // Kit's only parent is Bella, so her ancestry contains no loop.
    builder.add(QStringLiteral("Kit"), {}, QStringLiteral("Bella"), Sex::Female);
    return builder;
}

} // namespace

class TestPedigreeLoops : public QObject
{
    Q_OBJECT

private slots:
    void loopIsNamedInsteadOfAFigure_data();
    void loopIsNamedInsteadOfAFigure();
    void animalsOutsideTheLoopAreComputed();
    void registerCheckListsEveryAnimalOnALoop();
    void tenThousandAnimalsInOneLoop();
    void damLoop();
    void findsLoopsAmongIndexedAnimals_data();
    void findsLoopsAmongIndexedAnimals();
};

void TestPedigreeLoops::loopIsNamedInsteadOfAFigure_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("reason");

    QTest::newRow("self-parent") << 1 << "Rex is his own sire";
    QTest::newRow("two animals") << 2 << "Rex is his own grandsire (through L1)";
    QTest::newRow("three animals") << 3 << "Rex is his own great-grandsire (through L1 and L2)";
    // At length 9 the loop holds Rex and L1 to L8. Five of the eight others are named, and "3
    // more" covers the rest.
    QTest::newRow("long") << 9 << "Rex is his own ancestor 9 generations back (through L1, L2, L3, L4, L5 and 3 more)";
}

void TestPedigreeLoops::loopIsNamedInsteadOfAFigure()
{
    QFETCH(int, length);
    QFETCH(QString, reason);
    const PedigreeBuilder builder = loopOf(length);
    const InbreedingTable table = builder.table();

    // On a loop the figure is empty, the reason is given, and generations reads -1.
    const InbreedingFigures rex = animalInbreeding(table, builder.id("Rex"), 10);
    QVERIFY(!rex.inbreeding);
    QCOMPARE(rex.notComputable, reason);
    QCOMPARE(rex.depth.generations, -1);
    // Below the loop: the same reason.
    const InbreedingFigures pup = animalInbreeding(table, builder.id("Pup"), 10);
    QVERIFY(!pup.inbreeding);
    QCOMPARE(pup.notComputable, reason);
    QCOMPARE(pup.depth.known[0], 1.0);
    // A trial mating with an animal whose ancestry loops.
    const TrialMatingFigures mating = trialMating(table, builder.id("Pup"), builder.id("Kit"), 10);
    QVERIFY(!mating.offspring.inbreeding);
    QCOMPARE(mating.offspring.notComputable, reason);
    QVERIFY(!mating.relationship);
    QVERIFY(mating.damInbreeding);
}

void TestPedigreeLoops::animalsOutsideTheLoopAreComputed()
{
    const PedigreeBuilder builder = loopOf(3);
    const InbreedingTable table = builder.table();
    const InbreedingFigures kit = animalInbreeding(table, builder.id("Kit"), 10);
    QVERIFY(kit.inbreeding);
    QCOMPARE(*kit.inbreeding, 0.0);
    QCOMPARE(kit.depth.generations, 1);
}

void TestPedigreeLoops::registerCheckListsEveryAnimalOnALoop()
{
    const PedigreeBuilder builder = loopOf(3);
    const InbreedingTable table = builder.table();
    QStringList rows;
    for (const PedigreeProblem &problem : checkPedigrees(table.graph(), table.order()))
        rows.append(problem.name + QStringLiteral(": ") + problem.problems.join(QStringLiteral("; ")));
    // Each loop animal gets a row telling the loop from itself. Bella, Pup and Kit, though below
    // or beside the loop, get none.
    QCOMPARE(rows,
             (QStringList{
                 QStringLiteral("Rex: Rex is his own great-grandsire (through L1 and L2)"),
                 QStringLiteral("L1: L1 is his own great-grandsire (through L2 and Rex)"),
                 QStringLiteral("L2: L2 is his own great-grandsire (through Rex and L1)"),
             }));
}

void TestPedigreeLoops::tenThousandAnimalsInOneLoop()
{
    constexpr int length = 10'000;
    const PedigreeBuilder builder = loopOf(length);
    const InbreedingTable table = builder.table();
    const InbreedingFigures pup = animalInbreeding(table, builder.id("Pup"), 10);
    QVERIFY(!pup.inbreeding);
    QCOMPARE(
        pup.notComputable,
        QStringLiteral("Rex is his own ancestor 10000 generations back (through L1, L2, L3, L4, L5 and 9994 more)"));
    const std::vector<PedigreeProblem> problems = checkPedigrees(table.graph(), table.order());
    // One problem for each of the 10,000 animals on the loop, none for those below it.
    QCOMPARE(int(problems.size()), length);
    QCOMPARE(
        problems.back().problems.front(),
        QStringLiteral("L9999 is his own ancestor 10000 generations back (through Rex, L1, L2, L3, L4 and 9994 more)"));
}

void TestPedigreeLoops::damLoop()
{
    // Bella is her own granddam through her daughter Kit.
    PedigreeBuilder builder;
    builder.add(QStringLiteral("Bella"), {}, {}, Sex::Female);
    builder.add(QStringLiteral("Kit"), {}, QStringLiteral("Bella"), Sex::Female);
    // Kit's dam is Bella, and now Bella's dam is Kit.
    builder.setDam(QStringLiteral("Bella"), builder.id(QStringLiteral("Kit")));
    const InbreedingFigures bella = animalInbreeding(builder.table(), builder.id("Bella"), 10);
    QCOMPARE(bella.notComputable, QStringLiteral("Bella is her own granddam (through Kit)"));
}

// The loop routine on its own, as the import uses it on the animals of a file.
using ParentIndices = std::vector<std::array<int, 2>>;

void TestPedigreeLoops::findsLoopsAmongIndexedAnimals_data()
{
    // Each animal has {sire index, dam index}, with -1 for none.
    QTest::addColumn<ParentIndices>("parents");
    QTest::addColumn<std::vector<bool>>("onLoop");
    QTest::newRow("no loop") << ParentIndices{{-1, -1}, {0, -1}, {0, 1}} << std::vector<bool>{false, false, false};
    // Animal 0 is its own sire; animal 1 descends from it but is not on the loop.
    QTest::newRow("own parent") << ParentIndices{{0, -1}, {0, -1}} << std::vector<bool>{true, false};
    // 0's parents are 1 and 2, 1's sire is 0, and 2's sire is 1, so 0, 1 and 2 loop. Animal 3 only
    // reaches that loop and is not on it.
    QTest::newRow("reached through a finished loop")
        << ParentIndices{{1, 2}, {0, -1}, {1, -1}, {2, -1}} << std::vector<bool>{true, true, true, false};
    // Each animal's sire is the next index, and the last one's dam is 0, closing one loop through
    // all 200,000.
    ParentIndices chain(200000, {-1, -1});
    for (std::size_t index = 0; index + 1 < chain.size(); ++index)
        chain[index][0] = int(index + 1);
    chain.back()[1] = 0;
    QTest::newRow("a chain of 200,000 that closes") << chain << std::vector<bool>(chain.size(), true);
}

void TestPedigreeLoops::findsLoopsAmongIndexedAnimals()
{
    QFETCH(ParentIndices, parents);
    QFETCH(std::vector<bool>, onLoop);
    // which is 0 for the sire and 1 for the dam, as stored in each row.
    const auto parentOf = [&parents](int animal, int which) {
        return parents[std::size_t(animal)][std::size_t(which)];
    };
    QVERIFY(animalsOnParentLoops(int(parents.size()), parentOf) == onLoop);
}

QTEST_GUILESS_MAIN(TestPedigreeLoops)
#include "test_pedigree_loops.moc"
