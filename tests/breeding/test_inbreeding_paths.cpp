#include "breeding/breeding_figures.h"
#include "breeding/coancestry.h"
#include "path_counter.h"
#include "pedigree_builder.h"

#include <QTest>

#include <random>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

constexpr double exact = 1e-12;

// A small register where ancestors repeat: every animal's parents are drawn from the few
// animals before it, some unknown, now and then the same animal twice (selfing).
PedigreeBuilder randomPedigree(std::mt19937 &random)
{
    PedigreeBuilder builder;
    const int count = std::uniform_int_distribution<int>(3, 13)(random);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("a%1").arg(i);
        if (i < 2 || chance(random) < 0.1) {
            builder.add(name);
            continue;
        }
        std::uniform_int_distribution<int> earlier(std::max(0, i - 5), i - 1);
        const int sire = earlier(random);
        int dam = earlier(random);
        if (dam == sire && chance(random) > 0.15)
            dam = (dam + 1 < i) ? dam + 1 : std::max(0, dam - 1);
        const bool sireKnown = chance(random) > 0.1;
        const bool damKnown = chance(random) > 0.1;
        builder.add(name, sireKnown ? QStringLiteral("a%1").arg(sire) : QString(),
                    damKnown ? QStringLiteral("a%1").arg(dam) : QString());
    }
    return builder;
}

} // namespace

class TestInbreedingPaths : public QObject
{
    Q_OBJECT

private slots:
    void fastMethodsEqualPathCounting();
};

void TestInbreedingPaths::fastMethodsEqualPathCounting()
{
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
            if (sire < 0 || dam < 0)
                continue;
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

QTEST_GUILESS_MAIN(TestInbreedingPaths)
#include "test_inbreeding_paths.moc"
