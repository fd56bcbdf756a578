// Breeding figures on a generated register of 100,000 animals over 25 generations of a closed
// population: 4,000 animals a generation, each generation's parents drawn from the two before it
// (100 sires and 1,000 dams a generation, chosen among the males and females of those two
// generations; every mating a random sire with a random dam), so ancestors repeat as in a breed.
// Measured: F of every animal; one animal's F with its common ancestors and depth; one trial
// mating; reading the graph from the store; the graph's memory (counters); and the time from
// opening the form of the deepest animal to its painted Breeding section, with the register read
// for the first time in the process (cold) or already current (warm).
#include "breeding/breeding_figures.h"
#include "breeding/inbreeding_table.h"
#include "breeding/pedigree_graph.h"
#include "database/database_helper.h"
#include "database/internal/database.h"
#include "database/lineage_store.h"
#include "database/models/local_date_time.h"
#include "pages/animal_form/animal_details.h"
#include "pages/animal_form/breeding_section.h"
#include "pages/breeding/inbreeding_view.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "services/app_services.h"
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
#include <random>

using namespace kinlark;

namespace {

constexpr int generations = 25;
constexpr int perGeneration = 4'000;
constexpr int siresPerGeneration = 100;
constexpr int damsPerGeneration = 1'000;

QString generatedName(std::mt19937 &random)
{
    static const char *const syllables[] = {"bel", "la", "rex", "ab", "bey", "max", "ro", "sa", "ky", "lu",
                                            "na",  "to", "bi",  "ra", "mi",  "do",  "zu", "fe", "li", "an"};
    std::uniform_int_distribution<int> syllable(0, int(std::size(syllables)) - 1);
    QString name;
    for (int i = 0; i < 3; ++i)
        name += QString::fromLatin1(syllables[syllable(random)]);
    name[0] = name[0].toUpper();
    return name + QStringLiteral(" %1").arg(random() % 1000);
}

void fillRegister(SQLite::Database &connection)
{
    std::mt19937 random(20240611);
    SQLite::Transaction transaction(connection);
    SQLite::Statement insert(connection,
                             "INSERT INTO Animals (id, name, sex, dateOfBirth, sireId, damId) "
                             "VALUES (?, ?, ?, ?, ?, ?)");
    std::vector<std::vector<Id>> males(generations);
    std::vector<std::vector<Id>> females(generations);
    Id next = 1;
    for (int g = 0; g < generations; ++g) {
        // The breeders of this generation, from the two before it.
        std::vector<Id> sires;
        std::vector<Id> dams;
        if (g > 0) {
            std::vector<Id> maleCandidates = males[std::size_t(g - 1)];
            std::vector<Id> femaleCandidates = females[std::size_t(g - 1)];
            if (g > 1) {
                maleCandidates.insert(maleCandidates.end(), males[std::size_t(g - 2)].begin(),
                                      males[std::size_t(g - 2)].end());
                femaleCandidates.insert(femaleCandidates.end(), females[std::size_t(g - 2)].begin(),
                                        females[std::size_t(g - 2)].end());
            }
            std::shuffle(maleCandidates.begin(), maleCandidates.end(), random);
            std::shuffle(femaleCandidates.begin(), femaleCandidates.end(), random);
            sires.assign(maleCandidates.begin(), maleCandidates.begin() + siresPerGeneration);
            dams.assign(femaleCandidates.begin(), femaleCandidates.begin() + damsPerGeneration);
        }
        for (int i = 0; i < perGeneration; ++i) {
            const Id id = next++;
            const bool male = random() % 2 == 0;
            (male ? males : females)[std::size_t(g)].push_back(id);
            const QDate born = QDate(1950, 1, 1).addDays(g * 3 * 365 + int(random() % 365));
            insert.bind(1, id);
            insert.bind(2, generatedName(random).toStdString());
            insert.bind(3, male ? "m" : "f");
            insert.bind(4, LocalDateTime::fromDate(born).toIsoString().toStdString());
            insert.bind(5, g == 0 ? 0 : sires[random() % sires.size()]);
            insert.bind(6, g == 0 ? 0 : dams[random() % dams.size()]);
            insert.exec();
            insert.reset();
        }
    }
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
// its figures. Argument 0: cold (fresh services on a fresh connection, so the register is read and
// computed again, as for the first form of a process); 1: warm.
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
    auto services = std::make_unique<AppServices>();
    for (auto _ : state) {
        state.PauseTiming();
        if (cold) {
            services = std::make_unique<AppServices>();
            DatabaseHelper::instance().close();
            QCoro::waitFor(DatabaseHelper::instance().db());
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
        auto *form = new AnimalDetails(*services, deepest);
        root.navigator()->push(form);
        QLabel *value = form->findChild<BreedingSection *>()->figures()->valueLabel();
        while (value->text().startsWith(QStringLiteral("Computing")))
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Brought into view and painted.
        form->findChild<BreedingSection *>()->window()->repaint();
        state.PauseTiming();
        shown = value->text();
        const QPointer<AnimalDetails> closing(form);
        root.navigator()->pop(form);
        QCoreApplication::processEvents();
        // The form goes before the services it was given.
        while (closing)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
