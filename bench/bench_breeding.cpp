// Breeding figures on the generated closed population of closed_population.h (100,000 animals
// over 25 generations, ancestors repeating as in a breed). Measured: F of every animal; one animal's F with its common
// ancestors and depth; one trial mating; reading the graph from the store; the graph's memory (counters); and the time
// from opening the form of the deepest animal to its painted Breeding section, with the register read for the first
// time in the process (cold) or already current (warm).
#include "breeding/breeding_figures.h"
#include "breeding/inbreeding_table.h"
#include "breeding/pedigree_graph.h"
#include "closed_population.h"
#include "database/database_helper.h"
#include "database/internal/database.h"
#include "database/lineage_store.h"
#include "database/models/local_date_time.h"
#include "pages/animal_form/animal_details.h"
#include "pages/animal_form/breeding_section.h"
#include "pages/breeding/inbreeding_view.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "toolkit/navigator.h"
#include "toolkit/page.h"
#include "toolkit/root_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroFuture>
#include <QLabel>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

#include <malloc.h>

using namespace kinlark;

namespace {

constexpr int perGeneration = bench::populationPerGeneration;

void fillRegister(SQLite::Database &connection)
{
    SQLite::Transaction transaction(connection);
    SQLite::Statement insert(connection,
                             "INSERT INTO Animals (id, name, sex, dateOfBirth, sireId, damId) "
                             "VALUES (?, ?, ?, ?, ?, ?)");
    bench::generateClosedPopulation([&insert](const bench::GeneratedAnimal &animal) {
        insert.bind(1, animal.id);
        insert.bind(2, animal.name.toStdString());
        insert.bind(3, animal.male ? "m" : "f");
        insert.bind(4, LocalDateTime::fromDate(animal.born).toIsoString().toStdString());
        insert.bind(5, animal.sireId);
        insert.bind(6, animal.damId);
        insert.exec();
        insert.reset();
    });
    transaction.commit();
}

std::vector<LineageRecord> readFromStore()
{
    return QCoro::waitFor(LineageStore().readAll());
}

struct Register
{
    std::shared_ptr<const PedigreeGraph> graph;
    std::unique_ptr<InbreedingTable> table;
};

Register &theRegister()
{
    static Register loaded = [] {
        Register r;
        r.graph = std::make_shared<const PedigreeGraph>(readFromStore());
        r.table = std::make_unique<InbreedingTable>(r.graph);
        return r;
    }();
    return loaded;
}

// Reading the graph: the store's job and the graph built from it. Counters: the graph's own
// count of its bytes, and what the heap grew by while it was built and kept.
void BM_ReadGraph(benchmark::State &state)
{
    std::size_t counted = 0;
    std::size_t heap = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto graph = std::make_unique<PedigreeGraph>(readFromStore());
        state.PauseTiming();
        heap = mallinfo2().uordblks - before;
        counted = graph->memoryBytes();
        graph.reset();
        state.ResumeTiming();
    }
    state.counters["graph_MB"] = double(counted) / 1e6;
    state.counters["heap_MB"] = double(heap) / 1e6;
    state.counters["animals"] = double(theRegister().graph->size());
}

// F of every animal in the register (the order of descent and the passes), from the graph.
void BM_InbreedingOfEveryAnimal(benchmark::State &state)
{
    const auto graph = theRegister().graph;
    double meanF = 0.0;
    std::size_t tableBytes = 0;
    for (auto _ : state) {
        InbreedingTable table(graph);
        state.PauseTiming();
        meanF = 0.0;
        for (const double f : table.inbreeding())
            meanF += f;
        meanF /= double(table.inbreeding().size());
        tableBytes = table.memoryBytes();
        state.ResumeTiming();
    }
    state.counters["mean_F_pct"] = meanF * 100.0;
    state.counters["table_MB"] = double(tableBytes) / 1e6;
}

// One animal of the last generation: F, up to ten common ancestors, depth.
void BM_OneAnimal(benchmark::State &state)
{
    const Register &r = theRegister();
    const Id deepest = r.graph->record(r.graph->size() - 1).id;
    InbreedingFigures figures;
    for (auto _ : state) {
        figures = animalInbreeding(*r.table, deepest, 10);
        benchmark::DoNotOptimize(figures.inbreeding);
    }
    state.counters["F_pct"] = figures.inbreeding.value_or(-1.0) * 100.0;
    state.counters["generations"] = figures.depth.generations;
    state.counters["common_ancestors"] =
        double(figures.commonAncestors.size() + std::size_t(figures.moreCommonAncestors));
}

// One trial mating of a last-generation male with a last-generation female: offspring F,
// relationship, both parents' F, up to ten common ancestors, depth. A different pair each time.
void BM_TrialMating(benchmark::State &state)
{
    const Register &r = theRegister();
    std::vector<Id> males;
    std::vector<Id> females;
    for (int i = r.graph->size() - perGeneration; i < r.graph->size(); ++i)
        (r.graph->record(i).sex == LineageSex::Male ? males : females).push_back(r.graph->record(i).id);
    std::size_t pair = 0;
    for (auto _ : state) {
        const TrialMatingFigures mating =
            trialMating(*r.table, males[pair % males.size()], females[(pair * 7) % females.size()], 10);
        ++pair;
        benchmark::DoNotOptimize(mating.offspring.inbreeding);
    }
}

Animal storedAnimal(Id id)
{
    const Rows rows = QCoro::waitFor(DatabaseHelper::instance().queryById(id));
    return Animal::fromMap(rows.front());
}

// From pushing the form of the last-born animal to the first paint of its Breeding section with
// its figures. Argument 0: cold (a fresh connection, so the register is read and computed
// again, as for the first form of a process); 1: warm.
void BM_FormToPaintedBreedingSection(benchmark::State &state)
{
    const bool cold = state.range(0) == 0;
    const Register &r = theRegister();
    const Animal deepest = storedAnimal(r.graph->record(r.graph->size() - 1).id);
    RootView root;
    root.setHome(new Page);
    root.resize(480, 900);
    root.show();
    QString shown;
    for (auto _ : state) {
        state.PauseTiming();
        if (cold) {
            DatabaseHelper::instance().close();
            QCoro::waitFor(DatabaseHelper::instance().db());
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
        auto *form = new AnimalDetails(deepest);
        root.navigator()->push(form);
        QLabel *value = form->findChild<BreedingSection *>()->figures()->valueLabel();
        while (value->text().startsWith(QStringLiteral("Computing")))
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Brought into view and painted.
        form->findChild<BreedingSection *>()->window()->repaint();
        state.PauseTiming();
        shown = value->text();
        root.navigator()->pop(form);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(shown.toStdString());
}

} // namespace

BENCHMARK(BM_ReadGraph)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InbreedingOfEveryAnimal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneAnimal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrialMating)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormToPaintedBreedingSection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir documents;
    PlatformServices::instance().setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(documents.path()));
    DatabaseHelper::instance().chooseEngine(DatabaseEngine::BackgroundWorker);
    auto database = QCoro::waitFor(DatabaseHelper::instance().db());
    auto filling = database->run([](SQLite::Database &connection) {
        fillRegister(connection);
        return 0;
    });
    filling.waitForFinished();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theRegister().table.reset();
    DatabaseHelper::instance().close();
    return 0;
}
