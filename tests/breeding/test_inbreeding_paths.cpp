/*
 * Checks the fast inbreeding code against slow reference methods on pedigrees from fixed-seed
 * generators, so every run sees the same registers. Small random registers are compared with a
 * PathCounter, Wright's path counting, for the register pass, one animal's common ancestors,
 * ancestorShares and trial matings. Registers built in generations check that a cut-off ancestor
 * list reports how many contributors were left off. The window and sire-pass register methods are
 * compared with the tabular method over the full relationship matrix.
 */
#include "breeding/breeder_window.h"
#include "breeding/breeding_figures.h"
#include "breeding/coancestry.h"
#include "breeding/register_inbreeding.h"
#include "path_counter.h"
#include "pedigree_builder.h"

#include <QTest>

#include <random>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Absolute tolerance for every comparison of two F values or Wright terms.
constexpr double exact = 1e-12;

// A small register where ancestors repeat: every animal's parents are drawn from the few
// animals before it, some unknown, now and then the same animal twice (selfing).
PedigreeBuilder randomPedigree(std::mt19937 &random)
{
    PedigreeBuilder builder;
    // Between 3 and 13 animals, both ends included.
    const int count = std::uniform_int_distribution<int>(3, 13)(random);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("a%1").arg(i);
        // The first two animals are always founders, so every later animal has earlier ones to
        // draw parents from; about one in ten of the rest is a founder too.
        if (i < 2 || chance(random) < 0.1) {
            builder.add(name);
            continue;
        }
        // Parents come from at most the five animals just before; for i = 7 that is a0..a6 cut to
        // a2..a6, and for i = 2 it is a0..a1.
        std::uniform_int_distribution<int> earlier(std::max(0, i - 5), i - 1);
        const int sire = earlier(random);
        int dam = earlier(random);
        // A coinciding draw is kept as selfing only 15 % of the time; otherwise the dam moves one
        // place. For i = 2 and both draws 1, 2 < 2 fails and the dam becomes 0. The moved dam
        // never equals the sire, because dam 0 can always move up when i >= 2.
        if (dam == sire && chance(random) > 0.15)
            dam = (dam + 1 < i) ? dam + 1 : std::max(0, dam - 1);
        // Each parent is dropped on its own, about one time in ten, after the pair is chosen.
        const bool sireKnown = chance(random) > 0.1;
        const bool damKnown = chance(random) > 0.1;
        builder.add(name, sireKnown ? QStringLiteral("a%1").arg(sire) : QString(),
                    damKnown ? QStringLiteral("a%1").arg(dam) : QString());
    }
    return builder;
}

// A register in generations, as breeders keep one: each animal's sire any male and its dam any
// female of the two generations before, a few parents unknown, now and then an animal mated to
// itself. Large enough that the window gives places of animals gone to new ones many times.
PedigreeBuilder generationsPedigree(std::mt19937 &random, int generations, int perGeneration)
{
    PedigreeBuilder builder;
    // Males and females are pooled per generation; an animal's sex is only a coin flip made after
    // it is added.
    std::vector<std::vector<QString>> males(static_cast<std::size_t>(generations));
    std::vector<std::vector<QString>> females(static_cast<std::size_t>(generations));
    std::uniform_int_distribution<int> percent(0, 99);
    const auto pick = [&](const std::vector<std::vector<QString>> &pool, int g) {
        // Generation g - 1 plus g - 2 when it exists; an empty pool gives an empty name, which is
        // added as an unknown parent.
        std::vector<QString> candidates = pool[std::size_t(g - 1)];
        if (g > 1)
            candidates.insert(candidates.end(), pool[std::size_t(g - 2)].begin(), pool[std::size_t(g - 2)].end());
        return candidates.empty() ? QString() : candidates[random() % candidates.size()];
    };
    for (int g = 0; g < generations; ++g) {
        for (int i = 0; i < perGeneration; ++i) {
            const QString name = QStringLiteral("g%1n%2").arg(g).arg(i);
            QString sire = g == 0 ? QString() : pick(males, g);
            QString dam = g == 0 ? QString() : pick(females, g);
            // Roll 0 or 1 leaves both parents unknown, 2 only the sire, 3 only the dam, and 4
            // makes the dam the sire. If the sire is already empty there, both are unknown.
            const int roll = percent(random);
            if (roll < 2)
                sire = dam = QString();
            else if (roll < 3)
                sire = QString();
            else if (roll < 4)
                dam = QString();
            else if (roll < 5)
                dam = sire;
            builder.add(name, sire, dam);
            (random() % 2 == 0 ? males : females)[std::size_t(g)].push_back(name);
        }
    }
    return builder;
}

// F by the tabular method over the whole relationship matrix: slow, and plainly right.
std::vector<double> tabularInbreeding(const AncestryOrder &order)
{
    // Relies on each known parent's position being lower than its offspring's, so its row is
    // filled for all j < i. Founders A, B with offspring C, D: a(C,D) = ½(a(A,D) + a(B,D)) = ½(0.5
    // + 0.5) = 0.5, so F of C × D is 0.25. Memory grows as count², with 1,000 animals taking a
    // million doubles.
    const std::size_t count = std::size_t(order.size());
    std::vector<double> a(count * count, 0.0);
    std::vector<double> f(count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const int sire = order.sireAt(int(i));
        const int dam = order.damAt(int(i));
        for (std::size_t j = 0; j < i; ++j) {
            const double fromSire = sire < 0 ? 0.0 : a[std::size_t(sire) * count + j];
            const double fromDam = dam < 0 ? 0.0 : a[std::size_t(dam) * count + j];
            a[i * count + j] = a[j * count + i] = 0.5 * (fromSire + fromDam);
        }
        if (sire >= 0 && dam >= 0)
            f[i] = 0.5 * a[std::size_t(sire) * count + std::size_t(dam)];
        // The diagonal carries 1 + F, which the next animals' a values and F values read.
        a[i * count + i] = 1.0 + f[i];
    }
    return f;
}

} // namespace

class TestInbreedingPaths : public QObject
{
    Q_OBJECT

private slots:
    void fastMethodsEqualPathCounting();
    void moreCountsOnlyContributors_data();
    void moreCountsOnlyContributors();
    void registerMethodsEqualTabular_data();
    void registerMethodsEqualTabular();
};

void TestInbreedingPaths::fastMethodsEqualPathCounting()
{
    // Fixed seed 7, so a failure message's round and animal point to a pedigree that can be
    // rebuilt.
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        const PedigreeBuilder builder = randomPedigree(random);
        const InbreedingTable table = builder.table();
        const PedigreeGraph &graph = table.graph();
        PathCounter counter(graph);
        for (int animal = 0; animal < graph.size(); ++animal) {
            const QByteArray where = QStringLiteral("round %1, animal %2").arg(round).arg(animal).toLatin1();
            const double expected = counter.inbreeding(animal);
            // The register's pass.
            QVERIFY2(table.inbreedingOf(animal), where);
            QVERIFY2(qAbs(*table.inbreedingOf(animal) - expected) < exact, where);

            // One animal's figures: each common ancestor's Wright term, none left out.
            const InbreedingFigures figures = animalInbreeding(table, graph.record(animal).id, 1000);
            // Both sides become maps keyed by Id, and zero path terms are dropped, so only
            // contributors are compared. The limit of 1000 exceeds any register here, so nothing
            // is cut and moreCommonAncestors must be 0.
            std::map<Id, double> listed;
            for (const CommonAncestor &ancestor : figures.commonAncestors)
                listed[ancestor.id] = ancestor.contribution;
            std::map<Id, double> counted;
            for (const auto &[ancestor, term] : counter.terms(graph.sire(animal), graph.dam(animal))) {
                if (term > 0.0)
                    counted[graph.record(ancestor).id] = term;
            }
            QCOMPARE(listed.size(), counted.size());
            for (const auto &[id, term] : counted) {
                QVERIFY2(listed.contains(id), where);
                QVERIFY2(qAbs(listed[id] - term) < exact, where);
            }
            QCOMPARE(figures.moreCommonAncestors, 0);

            // Asked for ancestor by ancestor (every animal, common ancestor or not): the same terms.
            const int sire = graph.sire(animal);
            const int dam = graph.dam(animal);
            // ancestorShares is only asked when both parents are known.
            if (sire < 0 || dam < 0)
                continue;
            // Every animal's position, so shares[other] lines up with graph index other; animals
            // outside the common ancestry must get 0.
            std::vector<int> everyone;
            for (int other = 0; other < graph.size(); ++other)
                everyone.push_back(table.order().position(other));
            const std::vector<double> shares =
                ancestorShares(table, table.order().position(sire), table.order().position(dam), everyone);
            for (int other = 0; other < graph.size(); ++other) {
                const double term = counted.contains(graph.record(other).id) ? counted[graph.record(other).id] : 0.0;
                QVERIFY2(qAbs(shares[std::size_t(other)] - term) < exact, where);
            }
        }

        // A trial mating of two animals drawn at random, the same one twice included.
        std::uniform_int_distribution<int> any(0, graph.size() - 1);
        const int sire = any(random);
        const int dam = any(random);
        const TrialMatingFigures mating = trialMating(table, graph.record(sire).id, graph.record(dam).id, 1000);
        QVERIFY(mating.offspring.inbreeding);
        QVERIFY(qAbs(*mating.offspring.inbreeding - counter.offspringInbreeding(sire, dam)) < exact);
    }
}

void TestInbreedingPaths::moreCountsOnlyContributors_data()
{
    // Without a script: the animals of the last generation of a register in generations.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("generations");
    QTest::addColumn<int>("perGeneration");
    QTest::addColumn<int>("listed");

    // An empty script means generationsPedigree. The checked animals are the last perGeneration in
    // the graph, so the selfed row, with perGeneration 1, checks only X.
    QTest::newRow("deep pairs, ten listed") << QString() << 30 << 10 << 10;
    QTest::newRow("pairs, three listed") << QString() << 7 << 6 << 3;
    // X's sire and dam are the same animal P, behind whom stand 96 more: only P contributes.
    QString line = QStringLiteral("f0 f1 a1=f0*f1");
    for (int i = 2; i <= 48; ++i)
        line += QStringLiteral(" f%1 a%2=a%3*f%1").arg(i).arg(i).arg(i - 1);
    QTest::newRow("selfed, one listed") << line + QStringLiteral(" X=a48*a48") << 0 << 1 << 1;
}

void TestInbreedingPaths::moreCountsOnlyContributors()
{
    QFETCH(QString, script);
    QFETCH(int, generations);
    QFETCH(int, perGeneration);
    QFETCH(int, listed);
    // Fixed seed 5; the generated rows share it but use different sizes.
    std::mt19937 random(5);
    const PedigreeBuilder builder = script.isEmpty() ? generationsPedigree(random, generations, perGeneration)
                                                     : PedigreeBuilder::fromScript(script);
    const InbreedingTable table = builder.table();
    const PedigreeGraph &graph = table.graph();
    for (int animal = graph.size() - perGeneration; animal < graph.size(); ++animal) {
        // Every contributing ancestor, when the list has room for all (checked against path
        // counting above).
        const Id id = graph.record(animal).id;
        // A limit of a million lists every contributor. With 7 contributors and 3 asked for, 3 are
        // listed and moreCommonAncestors is 4.
        const int contributing = int(animalInbreeding(table, id, 1'000'000).commonAncestors.size());
        const InbreedingFigures figures = animalInbreeding(table, id, listed);
        const QByteArray where = QStringLiteral("animal %1").arg(animal).toLatin1();
        QVERIFY2(int(figures.commonAncestors.size()) == std::min(listed, contributing), where);
        QCOMPARE(figures.moreCommonAncestors, contributing - int(figures.commonAncestors.size()));
    }
}

void TestInbreedingPaths::registerMethodsEqualTabular_data()
{
    QTest::addColumn<int>("generations");
    QTest::addColumn<int>("perGeneration");

    // 900, 1000 and 1000 animals; the tabular method's matrix is the slow part.
    QTest::newRow("deep and narrow") << 150 << 6;
    QTest::newRow("many generations") << 40 << 25;
    QTest::newRow("shallow and wide") << 4 << 250;
}

void TestInbreedingPaths::registerMethodsEqualTabular()
{
    QFETCH(int, generations);
    QFETCH(int, perGeneration);
    std::mt19937 random(11);
    for (int round = 0; round < 3; ++round) {
        const auto graph = generationsPedigree(random, generations, perGeneration).graph();
        const AncestryOrder order(*graph);
        const std::vector<double> expected = tabularInbreeding(order);
        // All three vectors are indexed by position in the order, not by graph index, so they
        // compare entry by entry.
        const std::vector<double> byWindow = inbreedingByWindow(order, planWindow(order));
        const std::vector<double> bySires = inbreedingBySirePasses(order);
        for (int p = 0; p < order.size(); ++p) {
            const QByteArray where = QStringLiteral("round %1, position %2").arg(round).arg(p).toLatin1();
            QVERIFY2(qAbs(byWindow[std::size_t(p)] - expected[std::size_t(p)]) < exact, where);
            QVERIFY2(qAbs(bySires[std::size_t(p)] - expected[std::size_t(p)]) < exact, where);
        }
    }
}

QTEST_GUILESS_MAIN(TestInbreedingPaths)
#include "test_inbreeding_paths.moc"
