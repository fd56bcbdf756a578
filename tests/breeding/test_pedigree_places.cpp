#include "breeding/breeding_figures.h"
#include "breeding/pedigree_places.h"
#include "pedigree_builder.h"

#include <QTest>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// A half-sib mating: Son (Rex × Bella) and Daughter (Rex × Daisy) have Pup. Rex's parents Old and
// Lady are drawn twice behind him; Bella's dam id names no animal.
PedigreeBuilder halfSibPedigree()
{
    PedigreeBuilder builder = PedigreeBuilder::fromScript(
        QStringLiteral("Old Lady Rex=Old*Lady Bella Daisy Son=Rex*Bella Daughter=Rex*Daisy Pup=Son*Daughter"));
    builder.setDam(QStringLiteral("Bella"), 999);
    return builder;
}

// The animals at the places, "-" for an unknown place, "x" for one cut above a loop; a repeated
// ancestor carries its number ("Rex#1"), an animal closing a loop a "!".
QString drawing(const PedigreeGraph &graph, const PedigreePlaces &drawn)
{
    QStringList cards;
    for (const PedigreePlace &place : drawn.places) {
        if (place.state == PlaceState::Unknown) {
            cards << QStringLiteral("-");
            continue;
        }
        if (place.state == PlaceState::Cut) {
            cards << QStringLiteral("x");
            continue;
        }
        QString card = graph.record(place.animal).name;
        if (place.repeat > 0)
            card += QStringLiteral("#%1").arg(place.repeat);
        if (place.closesLoop)
            card += QLatin1Char('!');
        cards << card;
    }
    return cards.join(QLatin1Char(' '));
}

// "1 Rex 2x 12.500" per repeated ancestor, "?" for a contribution that cannot be computed.
QString legend(const PedigreeGraph &graph, const PedigreePlaces &drawn)
{
    QStringList lines;
    for (const RepeatedAncestor &repeat : drawn.repeats) {
        const QString share =
            repeat.contribution ? QString::number(*repeat.contribution * 100, 'f', 3) : QStringLiteral("?");
        lines << QStringLiteral("%1 %2 %3x %4")
                     .arg(repeat.number)
                     .arg(graph.record(repeat.animal).name)
                     .arg(repeat.appearances)
                     .arg(share);
    }
    return lines.join(QStringLiteral(", "));
}

// Rex and the males L1, L2, ... in a loop of `length`: Rex's sire is L1, L1's is L2, ..., and the
// last one's sire is Rex.
PedigreeBuilder loopOf(int length)
{
    PedigreeBuilder builder;
    builder.add(QStringLiteral("Rex"), {}, {}, Sex::Male);
    for (int i = 1; i < length; ++i)
        builder.add(QStringLiteral("L%1").arg(i), {}, {}, Sex::Male);
    for (int i = 0; i < length; ++i) {
        const QString child = i == 0 ? QStringLiteral("Rex") : QStringLiteral("L%1").arg(i);
        const QString sire = i + 1 == length ? QStringLiteral("Rex") : QStringLiteral("L%1").arg(i + 1);
        builder.setSire(child, builder.id(sire));
    }
    builder.add(QStringLiteral("Bella"), {}, {}, Sex::Female);
    builder.add(QStringLiteral("Pup"), QStringLiteral("Rex"), QStringLiteral("Bella"));
    return builder;
}

} // namespace

class TestPedigreePlaces : public QObject
{
    Q_OBJECT

private slots:
    void halfSibMating_data();
    void halfSibMating();
    void repeatsAgreeWithTheFigures();
    void loopsStopTheDrawing_data();
    void loopsStopTheDrawing();
    void generationsAreHeldToTheRange();
    void coloursAreTakenInTurn();
};

void TestPedigreePlaces::halfSibMating_data()
{
    QTest::addColumn<bool>("planned");
    QTest::addColumn<QString>("drawing");

    // Rex is first drawn at place 3, Old at 7 and Lady at 8; only Rex contributes (1/8): every path
    // through his parents runs through him.
    QTest::newRow("the pup") << false << "Pup Son Daughter Rex#1 Bella Rex#1 Daisy Old#2 Lady#3 - - Old#2 Lady#3 - -";
    QTest::newRow("the planned litter") << true
                                        << "- Son Daughter Rex#1 Bella Rex#1 Daisy Old#2 Lady#3 - - Old#2 Lady#3 - -";
}

void TestPedigreePlaces::halfSibMating()
{
    QFETCH(bool, planned);
    QFETCH(QString, drawing);
    const PedigreeBuilder builder = halfSibPedigree();
    const InbreedingTable table = builder.table();
    const PedigreePlaces drawn = planned ? plannedLitterPlaces(table, builder.id("Son"), builder.id("Daughter"), 3)
                                         : animalPedigreePlaces(table, builder.id("Pup"), 3);
    QCOMPARE(drawn.places.size(), std::size_t(15));
    QCOMPARE(::drawing(table.graph(), drawn), drawing);
    QCOMPARE(legend(table.graph(), drawn), QStringLiteral("1 Rex 2x 12.500, 2 Old 2x 0.000, 3 Lady 2x 0.000"));
    QVERIFY(drawn.loops.isEmpty());

    // Four generations further back: nothing more is known.
    const PedigreePlaces seven = planned ? plannedLitterPlaces(table, builder.id("Son"), builder.id("Daughter"), 7)
                                         : animalPedigreePlaces(table, builder.id("Pup"), 7);
    QCOMPARE(seven.places.size(), std::size_t(255));
    QCOMPARE(legend(table.graph(), seven), legend(table.graph(), drawn));
}

void TestPedigreePlaces::repeatsAgreeWithTheFigures()
{
    // A repeat reached along paths of different lengths, and one repeated on the sire's side only
    // (it adds to the sire's F, not to the pup's): each contribution is the form's figure.
    const PedigreeBuilder builder =
        PedigreeBuilder::fromScript(QStringLiteral("A B C=A*B D=A*C E F=E*E G=F*D H=A*F Pup=G*H"));
    const InbreedingTable table = builder.table();
    const PedigreePlaces drawn = animalPedigreePlaces(table, builder.id("Pup"), 5);
    const InbreedingFigures figures = animalInbreeding(table, builder.id("Pup"), 100);
    double total = 0.0;
    for (const RepeatedAncestor &repeat : drawn.repeats) {
        QVERIFY(repeat.contribution);
        const Id id = table.graph().record(repeat.animal).id;
        double expected = 0.0;
        for (const CommonAncestor &ancestor : figures.commonAncestors)
            expected = ancestor.id == id ? ancestor.contribution : expected;
        QCOMPARE(*repeat.contribution, expected);
        total += *repeat.contribution;
    }
    // Every common ancestor lies within the five generations, so the repeats make up the whole F.
    QVERIFY(qAbs(total - *figures.inbreeding) < 1e-12);
    QVERIFY(drawn.repeats.size() >= 3);
}

void TestPedigreePlaces::loopsStopTheDrawing_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<QString>("loop");

    QTest::newRow("self-parent") << 1 << "Rex#1 Rex#1! - x x - -"
                                 << "Rex is his own sire";
    QTest::newRow("two animals") << 2 << "Rex#1 L1 - Rex#1! - - -"
                                 << "Rex is his own grandsire (through L1)";
    QTest::newRow("long") << 3 << "Rex#1 L1 - L2 - - - Rex#1! - - - - - - -"
                          << "Rex is his own great-grandsire (through L1 and L2)";
}

void TestPedigreePlaces::loopsStopTheDrawing()
{
    QFETCH(int, length);
    QFETCH(QString, drawing);
    QFETCH(QString, loop);
    const PedigreeBuilder builder = loopOf(length);
    const InbreedingTable table = builder.table();

    // Drawn from Rex, with as few generations as show the loop (3 at least).
    const PedigreePlaces fromRex = animalPedigreePlaces(table, builder.id("Rex"), 3);
    const int shown = (1 << (std::max(length, 2) + 1)) - 1;
    QCOMPARE(::drawing(table.graph(), fromRex).section(QLatin1Char(' '), 0, shown - 1), drawing);
    QCOMPARE(fromRex.loops, QStringList{loop});
    // F cannot be computed on a loop: the repeat is counted, its share left out.
    QCOMPARE(fromRex.repeats.size(), std::size_t(1));
    QVERIFY(!fromRex.repeats.front().contribution);

    // From below the loop, and at 7 generations: the same loop, told from Rex; nothing above the
    // repeat is drawn, so Rex appears twice whatever the depth.
    const PedigreePlaces fromPup = animalPedigreePlaces(table, builder.id("Pup"), 7);
    QCOMPARE(fromPup.loops, QStringList{loop});
    QCOMPARE(fromPup.repeats.front().appearances, 2);
    int cut = 0;
    for (const PedigreePlace &place : fromPup.places)
        cut += place.state == PlaceState::Cut ? 1 : 0;
    QVERIFY(cut > 0);
}

void TestPedigreePlaces::generationsAreHeldToTheRange()
{
    const PedigreeBuilder builder = halfSibPedigree();
    const InbreedingTable table = builder.table();
    QCOMPARE(animalPedigreePlaces(table, builder.id("Pup"), 1).places.size(), std::size_t(15));
    QCOMPARE(animalPedigreePlaces(table, builder.id("Pup"), 4).places.size(), std::size_t(31));
    QCOMPARE(animalPedigreePlaces(table, builder.id("Pup"), 9).places.size(), std::size_t(255));
    QCOMPARE(PedigreePlaces::generationOf(0), 0);
    QCOMPARE(PedigreePlaces::generationOf(2), 1);
    QCOMPARE(PedigreePlaces::generationOf(254), 7);
    // An id naming no animal: one unknown subject, nothing above it.
    const PedigreePlaces none = animalPedigreePlaces(table, 4242, 3);
    QCOMPARE(::drawing(table.graph(), none), QStringList(15, QStringLiteral("-")).join(QLatin1Char(' ')));
    QVERIFY(none.repeats.empty());
}

void TestPedigreePlaces::coloursAreTakenInTurn()
{
    QCOMPARE(repeatColour(1), std::uint32_t(0xE69F00));
    QCOMPARE(repeatColour(2), std::uint32_t(0x56B4E9));
    QCOMPARE(repeatColour(8), repeatColour(1));
    QVERIFY(repeatColour(1) != repeatColour(7));
}

QTEST_GUILESS_MAIN(TestPedigreePlaces)
#include "test_pedigree_places.moc"
