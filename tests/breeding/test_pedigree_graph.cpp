/*
 * Tests PedigreeGraph, which holds lineage records by index and resolves sire and dam ids to
 * indexes. It checks building from unordered rows with repeats and missing parents, then upsert
 * and remove keeping those links current. It also checks that inbreeding figures from a table over
 * a shared graph follow a later change.
 */
#include "breeding/breeding_figures.h"
#include "breeding/pedigree_graph.h"
#include "pedigree_builder.h"

#include <QTest>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

LineageRecord animal(Id id, Id sire = 0, Id dam = 0, const QString &name = {})
{
    LineageRecord record;
    record.id = id;
    record.sireId = sire;
    record.damId = dam;
    // Unnamed animals get "a" plus their id; parents default to id 0.
    record.name = name.isEmpty() ? QStringLiteral("a%1").arg(id) : name;
    return record;
}

// Shows an animal's resolved parents as "sire*dam" ids, with "-" wherever the graph gives a
// negative index.
QString parentsOf(const PedigreeGraph &graph, Id id)
{
    const int index = graph.indexOf(id);
    const auto idAt = [&](int parent) {
        return parent < 0 ? QStringLiteral("-") : QString::number(graph.record(parent).id);
    };
    return idAt(graph.sire(index)) + QLatin1Char('*') + idAt(graph.dam(index));
}

} // namespace

class TestPedigreeGraph : public QObject
{
    Q_OBJECT

private slots:
    void parentsResolveByIdInAnyOrder();
    void changesKeepTheGraphCurrent();
    void figuresFollowAChange();
};

void TestPedigreeGraph::parentsResolveByIdInAnyOrder()
{
    // Out of order, a parent id naming no animal, a repeated id (the later row counts).
    const PedigreeGraph graph({animal(7, 3, 5), animal(3), animal(5, 99, 0), animal(3, 0, 0, QStringLiteral("again"))});
    // Four rows give three animals because id 3 appears twice. Index 0 holds id 3, the smallest
    // id, though it was given second.
    QCOMPARE(graph.size(), 3);
    QCOMPARE(graph.record(0).id, Id(3));
    QCOMPARE(graph.record(0).name, QStringLiteral("again"));
    QCOMPARE(parentsOf(graph, 7), QStringLiteral("3*5"));
    QCOMPARE(parentsOf(graph, 5), QStringLiteral("-*-"));
    // The sire id 99 stays in the record even though it resolves to no index.
    QCOMPARE(graph.record(graph.indexOf(5)).sireId, Id(99));
    QCOMPARE(graph.indexOf(99), -1);
    QVERIFY(graph.memoryBytes() > 3 * sizeof(LineageRecord));
}

void TestPedigreeGraph::changesKeepTheGraphCurrent()
{
    PedigreeGraph graph({animal(2), animal(4), animal(6, 2, 4)});
    // A new animal between the others: indexes move, parents follow.
    graph.upsert(animal(3, 2, 4));
    QCOMPARE(parentsOf(graph, 6), QStringLiteral("2*4"));
    QCOMPARE(parentsOf(graph, 3), QStringLiteral("2*4"));
    // Parents changed.
    graph.upsert(animal(6, 3, 4));
    QCOMPARE(parentsOf(graph, 6), QStringLiteral("3*4"));
    // A parent deleted: its offspring's link becomes unknown, the id stays recorded.
    graph.remove(3);
    QCOMPARE(parentsOf(graph, 6), QStringLiteral("-*4"));
    QCOMPARE(graph.record(graph.indexOf(6)).sireId, Id(3));
    // Brought back (many at once).
    graph.upsert(std::vector<LineageRecord>{animal(3, 2, 4), animal(8, 6, 3)});
    QCOMPARE(parentsOf(graph, 6), QStringLiteral("3*4"));
    QCOMPARE(parentsOf(graph, 8), QStringLiteral("6*3"));
    // Removing an unknown id changes nothing: ids 2, 3, 4, 6 and 8 remain.
    graph.remove(1234);
    QCOMPARE(graph.size(), 5);
}

void TestPedigreeGraph::figuresFollowAChange()
{
    auto graph = std::make_shared<PedigreeGraph>(
        std::vector<LineageRecord>{animal(1), animal(2), animal(3, 1, 2), animal(4, 1, 2), animal(5, 3, 0)});
    // With 5 = 3 × unknown, F is 0. After 5 = 3 × 4, both full sibs of 1 × 2, F becomes 0.25 in a
    // table built over the same graph.
    QCOMPARE(*animalInbreeding(InbreedingTable(graph), 5, 10).inbreeding, 0.0);
    graph->upsert(animal(5, 3, 4));
    QCOMPARE(*animalInbreeding(InbreedingTable(graph), 5, 10).inbreeding, 0.25);
}

QTEST_GUILESS_MAIN(TestPedigreeGraph)
#include "test_pedigree_graph.moc"
