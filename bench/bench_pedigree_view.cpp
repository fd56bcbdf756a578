// The pedigree view in the closed population of 100,000 animals of closed_population.h (the one
// bench_breeding measures), with the register in memory: the places of the last-born animal's
// ancestors 4 and 7 generations back with the repeated ancestors numbered and their shares of its
// F; the view of 7 generations made, laid out and painted; the view changed from 4 to 7
// generations; the view's own memory. Opening the screen from the form, to its first painted
// frame, is measured in pedigree_view_opening.cpp.
#include "breeding/inbreeding_table.h"
#include "breeding/pedigree_places.h"
#include "closed_population.h"
#include "pages/pedigree_view/generations_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <malloc.h>

#include <algorithm>

using namespace kinlark;

namespace {

const std::shared_ptr<const InbreedingTable> &sharedRegister()
{
    static const std::shared_ptr<const InbreedingTable> table = [] {
        std::vector<LineageRecord> records;
        bench::generateClosedPopulation([&records](const bench::GeneratedAnimal &animal) {
            records.push_back({animal.id, animal.sireId, animal.damId, animal.male ? Sex::Male : Sex::Female,
                               animal.born, animal.name, QString()});
        });
        return std::make_shared<const InbreedingTable>(std::make_shared<const PedigreeGraph>(std::move(records)));
    }();
    return table;
}

const InbreedingTable &theRegister()
{
    return *sharedRegister();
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

// A shown window the views are placed in, as the screen's scroll area holds them.
QWidget &host()
{
    static QWidget *window = [] {
        auto *shown = new QWidget;
        shown->resize(1280, 800);
        shown->show();
        return shown;
    }();
    return *window;
}

// Paints what a 1280 × 800 window shows of the view: the part round the subject's card, which the
// screen scrolls to when it opens.
void paint(GenerationsView &view, QImage &image)
{
    image.fill(Qt::white);
    const int top = std::max(0, view.height() / 2 - image.height() / 2);
    QPainter painter(&image);
    view.render(&painter, QPoint(), QRegion(0, top, image.width(), image.height()));
}

QImage canvas()
{
    return QImage(1280, 800, QImage::Format_ARGB32_Premultiplied);
}

// The 7-generation view of the last-born animal from the register: the places, the cards made,
// laid out and painted.
void BM_ViewLaidOutAndPainted(benchmark::State &state)
{
    QImage image = canvas();
    for (auto _ : state) {
        GenerationsView view(&host());
        view.setPlaces(sharedRegister(), animalPedigreePlaces(theRegister(), lastBorn(), 7), QStringLiteral("Animal"));
        view.show();
        paint(view, image);
    }
}

// "Generations" changed from 4 to 7 on a view showing 4: the new places, the cards beyond the
// fourth generation made, everything laid out again and painted.
void BM_ViewFourToSeven(benchmark::State &state)
{
    QImage image = canvas();
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<GenerationsView>(&host());
        view->setPlaces(sharedRegister(), animalPedigreePlaces(theRegister(), lastBorn(), 4), QStringLiteral("Animal"));
        view->show();
        paint(*view, image);
        state.ResumeTiming();
        view->setPlaces(sharedRegister(), animalPedigreePlaces(theRegister(), lastBorn(), 7), QStringLiteral("Animal"));
        paint(*view, image);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

// The heap the 7-generation view holds once laid out and painted (its widgets, places and texts;
// the register it reads is shared, and the image painted into is not the view's).
void BM_ViewMemory(benchmark::State &state)
{
    QImage image = canvas();
    double bytes = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto view = std::make_unique<GenerationsView>(&host());
        view->setPlaces(sharedRegister(), animalPedigreePlaces(theRegister(), lastBorn(), 7), QStringLiteral("Animal"));
        view->show();
        paint(*view, image);
        bytes = double(mallinfo2().uordblks) - double(before);
        view.reset();
    }
    state.counters["view_MB"] = bytes / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_ViewLaidOutAndPainted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewFourToSeven)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PedigreePlaces)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FourToSevenGenerations)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlannedLitterPlaces)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    theRegister();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
