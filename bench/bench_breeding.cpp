// Breeding figures on generated registers of 100,000 animals, in four shapes, each run through
// every figure (the benchmark's name ends in the shape):
// - closed: 25 generations of 4,000, each generation's parents drawn from the two before it (100
//   sires and 1,000 dams a generation, chosen among the males and females of those two
//   generations; every mating a random sire with a random dam), so ancestors repeat as in a breed;
// - anyMale25: 25 generations of 4,000 where any male or female of the two generations before may
//   be a parent, so most males sire;
// - gens40: the same over 40 generations of 2,500; gens400: 400 generations of 250;
//   in these three, 2 % of the animals have no parent recorded and 2 % only one.
// Measured: F of every animal; one animal's F with its common ancestors and depth; one trial
// mating; reading the graph from the store; the graph's memory (counters); and the time from
// opening the form of the youngest animal with both parents recorded to its painted Breeding section, with the register
// read for the first time in the process (cold) or already current (warm).
#include "breeding/breeder_window.h"
#include "breeding/breeding_figures.h"
#include "breeding/inbreeding_table.h"
#include "breeding/pedigree_graph.h"
#include "breeding/register_inbreeding.h"
#include "database/database_helper.h"
#include "database/internal/database.h"
#include "database/lineage_store.h"
#include "database/models/local_date_time.h"
#include "pages/animal_form/animal_details.h"
#include "pages/animal_form/breeding_section.h"
#include "pages/parts/inbreeding_view.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "services/app_services.h"
#include "toolkit/navigator.h"
#include "toolkit/page.h"
#include "toolkit/root_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroFuture>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

#include <malloc.h>
#include <random>

using namespace kinlark;

namespace {

struct Population
{
    const char *name;
    int generations;
    int perGeneration;
    int siresPerGeneration; // 0: every male of the two generations before may sire
    int damsPerGeneration; // 0: every female
    bool gaps; // 2 % with no parent recorded, 2 % with one
};

constexpr Population populations[] = {
    {"closed", 25, 4'000, 100, 1'000, false},
    {"anyMale25", 25, 4'000, 0, 0, true},
    {"gens40", 40, 2'500, 0, 0, true},
    {"gens400", 400, 250, 0, 0, true},
};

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

// Some of the chosen candidates, or all of them when `wanted` is 0.
std::vector<Id> chosen(const std::vector<Id> &candidates, int wanted)
{
    return wanted == 0 ? candidates : std::vector<Id>(candidates.begin(), candidates.begin() + wanted);
}

void fillRegister(SQLite::Database &connection, const Population &population)
{
    std::mt19937 random(20240611);
    SQLite::Transaction transaction(connection);
    SQLite::Statement insert(connection,
                             "INSERT INTO Animals (id, name, sex, dateOfBirth, sireId, damId) "
                             "VALUES (?, ?, ?, ?, ?, ?)");
    const auto generations = std::size_t(population.generations);
    std::vector<std::vector<Id>> males(generations);
    std::vector<std::vector<Id>> females(generations);
    Id next = 1;
    for (std::size_t g = 0; g < generations; ++g) {
        // The breeders of this generation, from the two before it.
        std::vector<Id> sires;
        std::vector<Id> dams;
        if (g > 0) {
            std::vector<Id> maleCandidates = males[g - 1];
            std::vector<Id> femaleCandidates = females[g - 1];
            if (g > 1) {
                maleCandidates.insert(maleCandidates.end(), males[g - 2].begin(), males[g - 2].end());
                femaleCandidates.insert(femaleCandidates.end(), females[g - 2].begin(), females[g - 2].end());
            }
            std::shuffle(maleCandidates.begin(), maleCandidates.end(), random);
            std::shuffle(femaleCandidates.begin(), femaleCandidates.end(), random);
            sires = chosen(maleCandidates, population.siresPerGeneration);
            dams = chosen(femaleCandidates, population.damsPerGeneration);
        }
        for (int i = 0; i < population.perGeneration; ++i) {
            const Id id = next++;
            const bool male = random() % 2 == 0;
            (male ? males : females)[g].push_back(id);
            // Three years a generation while the dates allow, then as many generations a year.
            const int day = population.generations <= 40 ? int(g) * 3 * 365 : int(g) * 365 / 8;
            const QDate born = QDate(1950, 1, 1).addDays(day + int(random() % 365));
            const std::string name = generatedName(random).toStdString();
            Id sire = g == 0 || sires.empty() ? 0 : sires[random() % sires.size()];
            Id dam = g == 0 || dams.empty() ? 0 : dams[random() % dams.size()];
            if (population.gaps && g > 0) {
                const auto roll = random() % 100;
                if (roll < 2)
                    sire = dam = 0;
                else if (roll < 4)
                    (roll == 2 ? sire : dam) = 0;
            }
            insert.bind(1, id);
            insert.bind(2, name);
            insert.bind(3, male ? "m" : "f");
            insert.bind(4, LocalDateTime::fromDate(born).toIsoString().toStdString());
            insert.bind(5, sire);
            insert.bind(6, dam);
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

// One documents folder per shape, its register filled once; the database open is the shape's.
class Populations
{
public:
    void setFolder(const QString &folder) { _folder = folder; }

    // Opens the shape's register (made the first time) and its figures.
    Register &use(std::size_t population)
    {
        if (_current != population) {
            _loaded = {};
            DatabaseHelper::instance().close();
            const QString documents = QDir(_folder).filePath(QString::fromLatin1(populations[population].name));
            const bool made = QDir(documents).exists();
            QDir().mkpath(documents);
            PlatformServices::instance().setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(documents));
            auto database = QCoro::waitFor(DatabaseHelper::instance().db());
            if (!made) {
                auto filling = database->run([population](SQLite::Database &connection) {
                    fillRegister(connection, populations[population]);
                    return 0;
                });
                filling.waitForFinished();
            }
            _loaded.graph = std::make_shared<const PedigreeGraph>(readFromStore());
            _loaded.table = std::make_unique<InbreedingTable>(_loaded.graph);
            _current = population;
        }
        return _loaded;
    }

    void close()
    {
        _loaded = {};
        DatabaseHelper::instance().close();
    }

private:
    QString _folder;
    std::size_t _current = std::size(populations);
    Register _loaded;
};

Populations &thePopulations()
{
    static Populations kept;
    return kept;
}

// The last-born animal with both parents recorded (in the shapes with gaps, the last-born may have none).
Id youngestWithBothParents(const PedigreeGraph &graph)
{
    int index = graph.size() - 1;
    while (index > 0 && (graph.sire(index) < 0 || graph.dam(index) < 0))
        --index;
    return graph.record(index).id;
}

// Reading the graph: the store's job and the graph built from it. Counters: the graph's own
// count of its bytes, and what the heap grew by while it was built and kept.
void BM_ReadGraph(benchmark::State &state, std::size_t population)
{
    const Register &r = thePopulations().use(population);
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
    state.counters["animals"] = double(r.graph->size());
}

// F of every animal in the register (the order of descent and the window or the passes), from
// the graph. window_MB: the window's table while it is built, 0 when the sire passes serve.
void BM_InbreedingOfEveryAnimal(benchmark::State &state, std::size_t population)
{
    const auto graph = thePopulations().use(population).graph;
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
    const std::size_t windowBytes = planWindow(AncestryOrder(*graph)).tableBytes();
    state.counters["window_MB"] = windowBytes <= windowBudgetBytes ? double(windowBytes) / 1e6 : 0.0;
}

// One animal of the last generation: F, up to ten common ancestors, depth.
void BM_OneAnimal(benchmark::State &state, std::size_t population)
{
    const Register &r = thePopulations().use(population);
    const Id deepest = youngestWithBothParents(*r.graph);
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
void BM_TrialMating(benchmark::State &state, std::size_t population)
{
    const Register &r = thePopulations().use(population);
    std::vector<Id> males;
    std::vector<Id> females;
    for (int i = r.graph->size() - populations[population].perGeneration; i < r.graph->size(); ++i)
        (r.graph->record(i).sex == Sex::Male ? males : females).push_back(r.graph->record(i).id);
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

// From pushing the form of that animal to the first paint of its Breeding section with its
// figures. Argument 0: cold (fresh services on a fresh connection, so the register is read and
// computed again, as for the first form of a process); 1: warm.
void BM_FormToPaintedBreedingSection(benchmark::State &state, std::size_t population)
{
    const bool cold = state.range(0) == 0;
    const Register &r = thePopulations().use(population);
    const Animal deepest = storedAnimal(youngestWithBothParents(*r.graph));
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

// Every figure of one shape before the next shape's, so that each shape's register is opened once.
void registerBenchmarks()
{
    for (std::size_t p = 0; p < std::size(populations); ++p) {
        const std::string shape = std::string("/") + populations[p].name;
        benchmark::RegisterBenchmark(("BM_ReadGraph" + shape).c_str(), BM_ReadGraph, p)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_InbreedingOfEveryAnimal" + shape).c_str(), BM_InbreedingOfEveryAnimal, p)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_OneAnimal" + shape).c_str(), BM_OneAnimal, p)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_TrialMating" + shape).c_str(), BM_TrialMating, p)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_FormToPaintedBreedingSection" + shape).c_str(),
                                     BM_FormToPaintedBreedingSection, p)
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir documents;
    thePopulations().setFolder(documents.path());
    DatabaseHelper::instance().chooseEngine(DatabaseEngine::BackgroundWorker);

    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    thePopulations().close();
    return 0;
}
