#include "breeding/breeding_figures.h"
#include "breeding/coancestry.h"
#include "breeding_test_text.h"
#include "pedigree_builder.h"

#include <QTest>

#include <cmath>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

constexpr double exact = 1e-12;

// Full sibs C and D out of founders A and B.
const char *const fullSibs = "A B C=A*B D=A*B";

} // namespace

class TestInbreeding : public QObject
{
    Q_OBJECT

private slots:
    void textbookValues_data();
    void textbookValues();
    void commonAncestorsLargestFirst_data();
    void commonAncestorsLargestFirst();
    void listIsCutAfterTheAskedNumber();
    void relationshipOfTrialMating_data();
    void relationshipOfTrialMating();
    void depth_data();
    void depth();
    void incompleteRecords_data();
    void incompleteRecords();
    void tenThousandGenerations();
};

void TestInbreeding::textbookValues_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<double>("expected");

    QTest::newRow("unrelated parents") << "A B X=A*B" << 0.0;
    QTest::newRow("parent x offspring") << "A B C=A*B X=A*C" << 0.25;
    QTest::newRow("full sibs") << QString(fullSibs) + " X=C*D" << 0.25;
    QTest::newRow("half sibs") << "A B E C=A*B D=A*E X=C*D" << 0.125;
    QTest::newRow("first cousins") << QString(fullSibs) + " M N P=C*M Q=N*D X=P*Q" << 0.0625;
    QTest::newRow("second cousins") << QString(fullSibs) + " M N P=C*M Q=N*D K L R=P*K S=L*Q X=R*S" << 0.015625;
    QTest::newRow("three generations of full-sib mating")
        << QString(fullSibs) + " E=C*D F=C*D G=E*F H=E*F X=G*H" << 0.5;
    QTest::newRow("sire with F 25 % x his own daughter") << QString(fullSibs) + " S=C*D M T=S*M X=S*T" << 0.3125;
    // n1 = n2 = 4: the common ancestor is in the fifth generation of X's pedigree; a count stopped
    // at four generations would find nothing.
    QTest::newRow("one common ancestor, n1 = n2 = 4")
        << "A a1 a2 a3 a4 b1 b2 b3 b4 S3=A*a3 S2=S3*a2 S1=S2*a1 S=S1*a4 D3=b3*A D2=b2*D3 D1=b1*D2 D=b4*D1 X=S*D"
        << 0.001953125;
}

void TestInbreeding::textbookValues()
{
    QFETCH(QString, script);
    QFETCH(double, expected);
    const PedigreeBuilder builder = PedigreeBuilder::fromScript(script);
    const InbreedingTable table = builder.table();
    const int x = table.graph().indexOf(builder.id("X"));

    // The whole register's pass, one animal's figures, and the trial mating of X's parents.
    QVERIFY(table.inbreedingOf(x));
    QVERIFY(qAbs(*table.inbreedingOf(x) - expected) < exact);
    const InbreedingFigures figures = animalInbreeding(table, builder.id("X"), 100);
    QVERIFY(figures.inbreeding && qAbs(*figures.inbreeding - expected) < exact);
    const LineageRecord &record = table.graph().record(x);
    const TrialMatingFigures mating = trialMating(table, record.sireId, record.damId, 100);
    QVERIFY(mating.offspring.inbreeding && qAbs(*mating.offspring.inbreeding - expected) < exact);

    // Wright's terms of the common ancestors add up to F.
    double sum = 0.0;
    for (const CommonAncestor &ancestor : figures.commonAncestors)
        sum += ancestor.contribution;
    QVERIFY2(qAbs(sum - expected) < exact, qPrintable(QString::number(sum, 'g', 17)));
    QCOMPARE(figures.moreCommonAncestors, 0);
    QCOMPARE(figures.commonAncestors.empty(), expected == 0.0);
}

void TestInbreeding::commonAncestorsLargestFirst_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");

    QTest::newRow("half sibs") << "A B E C=A*B D=A*E X=C*D"
                               << "A 0.125";
    QTest::newRow("full sibs, older first on a tie") << QString(fullSibs) + " X=C*D"
                                                     << "A 0.125, B 0.125";
    // Every pair of paths to the sire's own parents runs through the sire: only he counts.
    QTest::newRow("sire x his own daughter") << QString(fullSibs) + " S=C*D M T=S*M X=S*T"
                                             << "S 0.3125";
    // Through a half-sib of the parents' common grandparent: a nearer and a farther ancestor.
    QTest::newRow("two paths of different length") << "A B M N P=A*M Q=A*N C=P*B D=Q*B X=C*D"
                                                   << "B 0.125, A 0.03125";
    QTest::newRow("selfing") << "A B P=A*B X=P*P"
                             << "P 0.5";
}

void TestInbreeding::commonAncestorsLargestFirst()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    const PedigreeBuilder builder = PedigreeBuilder::fromScript(script);
    const InbreedingFigures figures = animalInbreeding(builder.table(), builder.id("X"), 10);
    QCOMPARE(ancestorsText(figures.commonAncestors), expected);
}

void TestInbreeding::listIsCutAfterTheAskedNumber()
{
    // Four generations of full-sib mating: eight common ancestors, the youngest weighing most.
    const PedigreeBuilder builder =
        PedigreeBuilder::fromScript(QString(fullSibs) + " E=C*D F=C*D G=E*F H=E*F I=G*H J=G*H X=I*J");
    const InbreedingFigures figures = animalInbreeding(builder.table(), builder.id("X"), 3);
    QCOMPARE(ancestorsText(figures.commonAncestors), QStringLiteral("G 0.171875, H 0.171875, E 0.078125"));
    QCOMPARE(figures.moreCommonAncestors, 5);
}

void TestInbreeding::relationshipOfTrialMating_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("sire");
    QTest::addColumn<QString>("dam");
    QTest::addColumn<double>("relationship");
    QTest::addColumn<double>("offspring");

    QTest::newRow("unrelated") << "A B"
                               << "A"
                               << "B" << 0.0 << 0.0;
    QTest::newRow("full sibs") << fullSibs << "C"
                               << "D" << 0.5 << 0.25;
    QTest::newRow("parent and offspring") << fullSibs << "A"
                                          << "C" << 0.5 << 0.25;
    QTest::newRow("half sibs") << "A B E C=A*B D=A*E"
                               << "C"
                               << "D" << 0.25 << 0.125;
    // An inbred sire (F = 1/4) and his daughter: a = 0.625, R = 0.625 / √(1.25 · 1) .
    QTest::newRow("inbred sire and daughter") << QString(fullSibs) + " S=C*D M T=S*M"
                                              << "S"
                                              << "T" << 0.625 / std::sqrt(1.25) << 0.3125;
}

void TestInbreeding::relationshipOfTrialMating()
{
    QFETCH(QString, script);
    QFETCH(QString, sire);
    QFETCH(QString, dam);
    QFETCH(double, relationship);
    QFETCH(double, offspring);
    const PedigreeBuilder builder = PedigreeBuilder::fromScript(script);
    const TrialMatingFigures mating = trialMating(builder.table(), builder.id(sire), builder.id(dam), 10);
    QVERIFY(mating.relationship && qAbs(*mating.relationship - relationship) < exact);
    QVERIFY(mating.offspring.inbreeding && qAbs(*mating.offspring.inbreeding - offspring) < exact);
    QVERIFY(mating.sireInbreeding && mating.damInbreeding);
}

void TestInbreeding::depth_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("generations");
    QTest::addColumn<QString>("known"); // per generation, in per cent
    QTest::addColumn<double>("completeness");

    QTest::newRow("no parents") << "X" << 0 << "0 0 0 0 0" << 0.0;
    QTest::newRow("parents only") << "A B X=A*B" << 1 << "100 0 0 0 0" << 0.2;
    // One side unknown: nothing can be said about inbreeding, whatever the other side holds.
    QTest::newRow("dam unknown") << "A B S=A*B X=S*-" << 2 << "50 50 0 0 0" << 0.0;
    QTest::newRow("one deep line")
        << "A a1 a2 a3 a4 b1 b2 b3 b4 S3=A*a3 S2=S3*a2 S1=S2*a1 S=S1*a4 D3=b3*A D2=b2*D3 D1=b1*D2 D=b4*D1 X=S*D" << 5
        << "100 100 50 25 12.5" << (1.0 + 1.0 + 0.5 + 0.25 + 0.125) / 5.0;
    // Six generations known; only five are weighed.
    QTest::newRow("deeper than five")
        << "A a1 a2 a3 a4 a5 b1 b2 b3 b4 b5 S4=A*a5 S3=S4*a3 S2=S3*a2 S1=S2*a1 S=S1*a4 D4=b5*A D3=b3*D4 D2=b2*D3 "
           "D1=b1*D2 D=b4*D1 X=S*D"
        << 6 << "100 100 50 25 12.5" << (1.0 + 1.0 + 0.5 + 0.25 + 0.125) / 5.0;
}

void TestInbreeding::depth()
{
    QFETCH(QString, script);
    QFETCH(int, generations);
    QFETCH(QString, known);
    QFETCH(double, completeness);
    const PedigreeBuilder builder = PedigreeBuilder::fromScript(script);
    const InbreedingFigures figures = animalInbreeding(builder.table(), builder.id("X"), 10);
    QCOMPARE(figures.depth.generations, generations);
    QStringList shares;
    for (const double share : figures.depth.known)
        shares.append(QString::number(share * 100.0));
    QCOMPARE(shares.join(QLatin1Char(' ')), known);
    QVERIFY2(qAbs(figures.depth.completeness - completeness) < exact,
             qPrintable(QString::number(figures.depth.completeness)));
}

void TestInbreeding::incompleteRecords_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<double>("expected");

    QTest::newRow("only the sire known") << QString(fullSibs) + " X=C*-" << 0.0;
    QTest::newRow("only the dam known, inbred") << QString(fullSibs) + " E=C*D X=-*E" << 0.0;
    // Written by another program: the same animal as sire and dam, computed as selfing.
    QTest::newRow("selfing of an outbred parent") << "A B P=A*B X=P*P" << 0.5;
    QTest::newRow("selfing of an inbred parent") << QString(fullSibs) + " P=C*D X=P*P" << 0.625;
}

void TestInbreeding::incompleteRecords()
{
    QFETCH(QString, script);
    QFETCH(double, expected);
    const PedigreeBuilder builder = PedigreeBuilder::fromScript(script);
    const InbreedingFigures figures = animalInbreeding(builder.table(), builder.id("X"), 10);
    QVERIFY(figures.inbreeding);
    QVERIFY(qAbs(*figures.inbreeding - expected) < exact);
}

void TestInbreeding::tenThousandGenerations()
{
    // One line, each animal the sire of the next, with a second line of dams beside it that meets
    // it at the very top: a common ancestor 10,000 generations back on both sides.
    constexpr int generations = 10'000;
    PedigreeBuilder builder;
    builder.add(QStringLiteral("Top"));
    QString sire = QStringLiteral("Top");
    QString dam = QStringLiteral("Top");
    for (int g = 1; g < generations; ++g) {
        const QString nextSire = QStringLiteral("s%1").arg(g);
        const QString nextDam = QStringLiteral("d%1").arg(g);
        builder.add(nextSire, sire);
        builder.add(nextDam, {}, dam);
        sire = nextSire;
        dam = nextDam;
    }
    builder.add(QStringLiteral("X"), sire, dam);
    const InbreedingTable table = builder.table();
    const InbreedingFigures figures = animalInbreeding(table, builder.id("X"), 10);
    QVERIFY(figures.inbreeding);
    // (½)^(2·9999+1) is below the smallest double: F rounds to 0, and nothing crashes.
    QCOMPARE(*figures.inbreeding, 0.0);
    QCOMPARE(figures.depth.generations, generations);
    // At the bottom of the line: a son and his sire.
    const TrialMatingFigures mating = trialMating(table, builder.id(sire), builder.id("s9998"), 10);
    QVERIFY(mating.offspring.inbreeding);
    QVERIFY(qAbs(*mating.offspring.inbreeding - 0.25) < exact);
}

QTEST_GUILESS_MAIN(TestInbreeding)
#include "test_inbreeding.moc"
