#include "breeding/breeding_figures.h"
#include "breeding/pedigree_check.h"
#include "pedigree_builder.h"

#include <QTest>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// A loop of `length` males: Rex's sire is L1, L1's sire L2, ..., and the last one's sire is Rex.
// Below the loop: Pup, a son of Rex and of Bella (outside the loop); Bella's daughter Kit.
PedigreeBuilder loopOf(int length)
{
    PedigreeBuilder builder;
    builder.add(QStringLiteral("Rex"), {}, {}, LineageSex::Male);
    for (int i = 1; i < length; ++i)
        builder.add(QStringLiteral("L%1").arg(i), {}, {}, LineageSex::Male);
    for (int i = 1; i < length; ++i)
        builder.setSire(i == 1 ? QStringLiteral("Rex") : QStringLiteral("L%1").arg(i - 1),
                        builder.id(QStringLiteral("L%1").arg(i)));
    builder.setSire(length == 1 ? QStringLiteral("Rex") : QStringLiteral("L%1").arg(length - 1),
                    builder.id(QStringLiteral("Rex")));
    builder.add(QStringLiteral("Bella"), {}, {}, LineageSex::Female);
    builder.add(QStringLiteral("Pup"), QStringLiteral("Rex"), QStringLiteral("Bella"), LineageSex::Female);
    builder.add(QStringLiteral("Kit"), {}, QStringLiteral("Bella"), LineageSex::Female);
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
};

void TestPedigreeLoops::loopIsNamedInsteadOfAFigure_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("reason");

    QTest::newRow("self-parent") << 1 << "Rex is his own sire";
    QTest::newRow("two animals") << 2 << "Rex is his own grandsire (through L1)";
    QTest::newRow("three animals") << 3 << "Rex is his own great-grandsire (through L1 and L2)";
    QTest::newRow("long") << 9 << "Rex is his own ancestor 9 generations back (through L1, L2, L3, L4, L5 and 3 more)";
}

void TestPedigreeLoops::loopIsNamedInsteadOfAFigure()
{
    QFETCH(int, length);
    QFETCH(QString, reason);
    const PedigreeBuilder builder = loopOf(length);
    const InbreedingTable table = builder.table();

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
    QCOMPARE(int(problems.size()), length);
    QCOMPARE(
        problems.back().problems.front(),
        QStringLiteral("L9999 is his own ancestor 10000 generations back (through Rex, L1, L2, L3, L4 and 9994 more)"));
}

void TestPedigreeLoops::damLoop()
{
    // Bella is her own granddam through her daughter Kit.
    PedigreeBuilder builder;
    builder.add(QStringLiteral("Bella"), {}, {}, LineageSex::Female);
    builder.add(QStringLiteral("Kit"), {}, QStringLiteral("Bella"), LineageSex::Female);
    builder.setDam(QStringLiteral("Bella"), builder.id(QStringLiteral("Kit")));
    const InbreedingFigures bella = animalInbreeding(builder.table(), builder.id("Bella"), 10);
    QCOMPARE(bella.notComputable, QStringLiteral("Bella is her own granddam (through Kit)"));
}

QTEST_GUILESS_MAIN(TestPedigreeLoops)
#include "test_pedigree_loops.moc"
