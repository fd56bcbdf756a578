// The places of an animal's pedigree as the pedigree view draws them, in the closed population of
// 100,000 animals of closed_population.h (the one bench_breeding measures), with the register in
// memory: the last-born animal's ancestors 4 and 7 generations back with the repeated ancestors
// numbered and their shares of its F, and the change from 4 to 7 generations.
#include "breeding/inbreeding_table.h"
#include "breeding/pedigree_places.h"
#include "closed_population.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace kinlark;

namespace {

const InbreedingTable &theRegister()
{
    static const std::shared_ptr<const InbreedingTable> table = [] {
        std::vector<LineageRecord> records;
        bench::generateClosedPopulation([&records](const bench::GeneratedAnimal &animal) {
            records.push_back({animal.id, animal.sireId, animal.damId, animal.male ? Sex::Male : Sex::Female,
                               animal.born, animal.name});
        });
        return std::make_shared<const InbreedingTable>(std::make_shared<const PedigreeGraph>(std::move(records)));
    }();
    return *table;
}

Id lastBorn()
{
    return theRegister().graph().record(theRegister().graph().size() - 1).id;
}

void countRepeats(benchmark::State &state, const PedigreePlaces &drawn)
{
    int known = 0;
    for (const PedigreePlace &place : drawn.places)
        known += place.state == PlaceState::Animal ? 1 : 0;
    double shares = 0.0;
    for (const RepeatedAncestor &repeat : drawn.repeats)
        shares += repeat.contribution.value_or(0.0);
    state.counters["places"] = double(drawn.places.size() - 1);
    state.counters["known"] = known - 1;
    state.counters["repeated"] = double(drawn.repeats.size());
    state.counters["shares_pct"] = shares * 100.0;
}

// The places of `generations` (the argument) generations of the last-born animal.
void BM_PedigreePlaces(benchmark::State &state)
{
    const int generations = int(state.range(0));
    PedigreePlaces drawn;
    for (auto _ : state) {
        drawn = animalPedigreePlaces(theRegister(), lastBorn(), generations);
        benchmark::DoNotOptimize(drawn.places.data());
    }
    countRepeats(state, drawn);
}

// "Generations" changed from 4 to 7 on a view showing 4: the 7 generations' places, with the 4
// shown before still held.
void BM_FourToSevenGenerations(benchmark::State &state)
{
    const PedigreePlaces four = animalPedigreePlaces(theRegister(), lastBorn(), 4);
    PedigreePlaces seven;
    for (auto _ : state) {
        seven = animalPedigreePlaces(theRegister(), lastBorn(), 7);
        benchmark::DoNotOptimize(seven.places.data());
    }
    benchmark::DoNotOptimize(four.places.data());
    countRepeats(state, seven);
}

// A planned litter of the last-born male and female, 7 generations.
void BM_PlannedLitterPlaces(benchmark::State &state)
{
    const PedigreeGraph &graph = theRegister().graph();
    Id sire = 0;
    Id dam = 0;
    for (int i = graph.size() - 1; i >= 0 && (sire == 0 || dam == 0); --i) {
        const bool male = graph.record(i).sex == Sex::Male;
        Id &parent = male ? sire : dam;
        if (parent == 0)
            parent = graph.record(i).id;
    }
    PedigreePlaces drawn;
    for (auto _ : state) {
        drawn = plannedLitterPlaces(theRegister(), sire, dam, 7);
        benchmark::DoNotOptimize(drawn.places.data());
    }
    countRepeats(state, drawn);
}

} // namespace

BENCHMARK(BM_PedigreePlaces)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FourToSevenGenerations)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlannedLitterPlaces)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    theRegister();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
