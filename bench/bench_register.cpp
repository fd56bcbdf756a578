// The animal register with 100,000 generated animals: loading the list, one keystroke in the
// list's search box, one keystroke in a parent lookup, and the resident memory with the list shown.
#include "database/database_helper.h"
#include "database/internal/database.h"
#include "database/models/animal.h"
#include "database/register_store.h"
#include "pages/animals/animal_list_model.h"
#include "pages/animals/animals.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "services/app_services.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroFuture>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdio>
#include <random>

using namespace kinlark;

namespace {

constexpr int registerSize = 100'000;

// Names of two or three syllables with an occasional number, so that filters match a realistic share.
QString generatedName(std::mt19937 &random)
{
    static const char *const syllables[] = {"bel", "la", "rex", "ab", "bey", "max", "ro", "sa", "ky", "lu",
                                            "na",  "to", "bi",  "ra", "mi",  "do",  "zu", "fe", "li", "an"};
    std::uniform_int_distribution<int> syllable(0, std::size(syllables) - 1);
    std::uniform_int_distribution<int> count(2, 3);
    QString name;
    for (int i = count(random); i > 0; --i)
        name += QString::fromLatin1(syllables[syllable(random)]);
    name[0] = name[0].toUpper();
    if (random() % 4 == 0)
        name += QStringLiteral(" %1").arg(random() % 100);
    return name;
}

void fillRegister(SQLite::Database &connection)
{
    std::mt19937 random(20240501);
    std::uniform_int_distribution<int> day(0, 24 * 365);
    std::uniform_int_distribution<Id> parent(0, registerSize);
    const char *const sexes[] = {"m", "f", "u"};
    SQLite::Transaction transaction(connection);
    SQLite::Statement insert(connection,
                             "INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId, photoPath, pedigreePath, "
                             "breedId) VALUES (?, ?, ?, ?, ?, ?, NULL, NULL)");
    for (int i = 0; i < registerSize; ++i) {
        insert.bind(1, generatedName(random).toStdString());
        insert.bind(2, sexes[random() % 3]);
        const LocalDateTime born = LocalDateTime::fromDate(QDate(2000, 1, 1).addDays(day(random)));
        insert.bind(3, born.toIsoString().toStdString());
        insert.bind(4, parent(random));
        insert.bind(5, parent(random));
        // A third of the animals have a photo path (the files do not exist: the rows show empty spaces).
        if (i % 3 == 0)
            insert.bind(
                6,
                QStringLiteral("/nonexistent/animal_images/1700000000000_17000000000000%1.jpg").arg(i).toStdString());
        else
            insert.bind(6);
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

// What the list does on every load: every row read and converted.
std::vector<Animal> loadAnimals()
{
    return QCoro::waitFor(RegisterStore().loadAnimals()).animals;
}

// A figure of /proc/self/status in kilobytes: "VmRSS" (resident now) or "VmHWM" (the peak).
long statusKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Query plus conversion, as the list does on every load.
void BM_LoadAnimals(benchmark::State &state)
{
    for (auto _ : state) {
        auto animals = loadAnimals();
        benchmark::DoNotOptimize(animals.data());
    }
}

// For comparison, the generic path: every row handed to the UI thread by queryAllRecords, and the
// conversion of those rows there.
void BM_QueryAnimals(benchmark::State &state)
{
    for (auto _ : state) {
        const Rows rows = QCoro::waitFor(DatabaseHelper::instance().queryAllRecords(QStringLiteral("Animals")));
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_ConvertAnimals(benchmark::State &state)
{
    const Rows rows = QCoro::waitFor(DatabaseHelper::instance().queryAllRecords(QStringLiteral("Animals")));
    for (auto _ : state) {
        std::vector<Animal> animals;
        animals.reserve(rows.size());
        for (const Row &row : rows)
            animals.push_back(Animal::fromMap(row));
        benchmark::DoNotOptimize(animals.data());
    }
}

// The same, followed by handing the records to the list's model (lower-cased names, name order).
void BM_LoadAnimalsIntoList(benchmark::State &state)
{
    AnimalListModel model;
    for (auto _ : state) {
        model.setAnimals(loadAnimals());
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// One keystroke in the search box of the shown list, the repaint included. Arguments: the
// sort (0 name ascending, 1 date of birth descending) and the step (0: "" -> "b", the largest
// result; 1: "b" -> "be").
void BM_FilterKeystroke(benchmark::State &state)
{
    AppServices services;
    Animals screen(services);
    screen.resize(420, 800);
    screen.show();
    auto *list = screen.findChild<QListView *>(QStringLiteral("animalList"));
    auto *search = screen.findChild<QLineEdit *>(QStringLiteral("searchInput"));
    while (list->model()->rowCount() < registerSize)
        QCoreApplication::processEvents();
    auto *model = static_cast<AnimalListModel *>(list->model());
    if (state.range(0) == 1)
        model->sortBy(AnimalSortKey::DateOfBirth, false);
    const QString before = state.range(1) == 0 ? QString() : QStringLiteral("b");
    const QString after = state.range(1) == 0 ? QStringLiteral("b") : QStringLiteral("be");
    for (auto _ : state) {
        state.PauseTiming();
        search->setText(before);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        search->setText(after);
        list->viewport()->repaint();
    }
    state.counters["rows"] = double(list->model()->rowCount());
}

// One keystroke in "Sire (Father)": the search of the data store and the conversion of its rows.
void BM_ParentLookupKeystroke(benchmark::State &state)
{
    const QString texts[] = {QStringLiteral("b"), QStringLiteral("be"), QStringLiteral("bel")};
    int i = 0;
    for (auto _ : state) {
        const Rows rows = QCoro::waitFor(DatabaseHelper::instance().searchAnimals(texts[i++ % 3], QStringLiteral("m")));
        std::vector<Animal> found;
        for (const Row &row : rows)
            found.push_back(Animal::fromMap(row));
        benchmark::DoNotOptimize(found.data());
    }
}

// In a process of its own (this program started again with `residentProbeFlag`): opens the
// register in `documents`, shows the animals list until every row is in it, and prints its
// resident memory and the peak, in kilobytes.
const QString residentProbeFlag = QStringLiteral("--resident-probe");

int runResidentProbe(const QString &documents)
{
    PlatformServices::instance().setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(documents));
    DatabaseHelper::instance().chooseEngine(DatabaseEngine::BackgroundWorker);
    AppServices services;
    Animals screen(services);
    screen.resize(420, 800);
    screen.show();
    auto *list = screen.findChild<QListView *>(QStringLiteral("animalList"));
    while (list->model()->rowCount() < registerSize)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    list->viewport()->repaint();
    std::printf("%ld %ld\n", statusKilobytes("VmRSS"), statusKilobytes("VmHWM"));
    return 0;
}

QString &documentsPath()
{
    static QString path;
    return path;
}

// The resident memory of a freshly started process that shows the list of every animal: each
// iteration starts one, so that nothing another benchmark or repetition left in the allocator
// is counted. The time is that process's whole run.
void BM_ResidentMemoryWithListShown(benchmark::State &state)
{
    QStringList figures;
    for (auto _ : state) {
        QProcess probe;
        probe.start(QCoreApplication::applicationFilePath(), {residentProbeFlag, documentsPath()});
        if (!probe.waitForFinished(120000) || probe.exitCode() != 0) {
            state.SkipWithError("the probe process failed");
            return;
        }
        figures = QString::fromLatin1(probe.readAllStandardOutput()).split(QLatin1Char(' '));
    }
    state.counters["rss_MB"] = figures.value(0).toDouble() / 1024.0;
    state.counters["peak_rss_MB"] = figures.value(1).toDouble() / 1024.0;
}

} // namespace

// CPU time is the whole process's (the database worker included): the machine these figures come
// from may be shared, which stretches the wall-clock times.
BENCHMARK(BM_LoadAnimals)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_QueryAnimals)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ConvertAnimals)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_LoadAnimalsIntoList)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_FilterKeystroke)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_ParentLookupKeystroke)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ResidentMemoryWithListShown)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == residentProbeFlag)
        return runResidentProbe(arguments.at(2));

    QTemporaryDir documents;
    documentsPath() = documents.path();
    auto &services = PlatformServices::instance();
    services.setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(documents.path()));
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
    DatabaseHelper::instance().close();
    return 0;
}
