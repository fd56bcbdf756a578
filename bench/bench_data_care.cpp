// Data care on a register of 100,000 animals: finding the pairs that are probably one animal
// entered twice (1,000 of them planted), merging an animal with 500 offspring into another, and
// going back to a snapshot of the register until the Animals list shows it. Run it with
// QT_QPA_PLATFORM=offscreen.
#include "breeding/duplicate_finder.h"
#include "database/database_helper.h"
#include "database/internal/database.h"
#include "database/merge_store.h"
#include "database/models/local_date_time.h"
#include "database/register_file.h"
#include "database/snapshot_catalogue.h"
#include "pages/animals/animals.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "services/app_services.h"
#include "services/data_care.h"
#include "toolkit/root_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QFile>
#include <QListView>
#include <QSet>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

#include <random>

using namespace kinlark;

namespace {

constexpr int registerSize = 100'000;
constexpr int plantedPairs = 1'000;
constexpr int offspringCount = 500;

const char *const kennels[] = {"Kinlark", "Ashgrove", "Brackenfell", "Coldwater", "Dunmore", "Elderbrook",
                               "Farrow",  "Glenmoor", "Hollin",      "Ivybank",   "Juniper", "Kestrel"};
const char *const syllables[] = {"bel", "la", "rex", "ab", "bey", "max", "ro", "sa", "ky", "lu",
                                 "na",  "to", "bi",  "ra", "mi",  "do",  "zu", "fe", "li", "an"};
// Call names many breeders give: animals of the same name that are different animals.
const char *const callNames[] = {"Bella", "Max", "Luna", "Rex", "Daisy", "Duke", "Molly", "Bruno", "Rosie", "Ben"};

QString registeredName(std::mt19937 &random, int serial)
{
    QString name = QString::fromLatin1(kennels[random() % std::size(kennels)]) + QStringLiteral("'s ");
    for (int count = 2 + int(random() % 2); count > 0; --count)
        name += QString::fromLatin1(syllables[random() % std::size(syllables)]);
    name[name.indexOf(QLatin1Char(' ')) + 1] = name[name.indexOf(QLatin1Char(' ')) + 1].toUpper();
    return name + QStringLiteral(" %1").arg(serial);
}

// The same name as a breeder might type it a second time.
QString retyped(const QString &name, int variant)
{
    switch (variant % 4) {
    case 0:
        return name.toLower();
    case 1:
        return QStringLiteral("  ") + QString(name).replace(QLatin1Char(' '), QStringLiteral("  ")) + QLatin1Char(' ');
    case 2:
        return QString(name).remove(QLatin1Char('\''));
    default:
        return QString(name).replace(QStringLiteral("'s "), QStringLiteral(" ")).toUpper();
    }
}

struct Population
{
    std::vector<LineageRecord> animals;
    QSet<QPair<Id, Id>> planted;
};

// 99,000 animals (the first 2 % founders without parents, 0.5 % with one of a few call names, the
// rest with registered names), then 1,000 of them entered again under a retyped name: a third with
// the same date of birth and other parents, a third with the same parents and another date, a
// third with no parents and another date.
const Population &population()
{
    static const Population made = [] {
        Population result;
        std::mt19937 random(20261217);
        const int original = registerSize - plantedPairs;
        for (int index = 0; index < original; ++index) {
            LineageRecord animal;
            animal.id = index + 1;
            animal.dateOfBirth = QDate(2000, 1, 1).addDays(int(random() % (24 * 365)));
            animal.sex = random() % 2 ? Sex::Male : Sex::Female;
            const bool founder = index < original / 50;
            if (!founder) {
                animal.sireId = Id(random() % Id(index)) + 1;
                animal.damId = Id(random() % Id(index)) + 1;
            }
            animal.name = !founder && index % 200 == 1 ? QString::fromLatin1(callNames[random() % std::size(callNames)])
                                                       : registeredName(random, index);
            result.animals.push_back(animal);
        }
        for (int pair = 0; pair < plantedPairs; ++pair) {
            // A registered-name animal with parents: spread over the register.
            int index = original / 50 + int(random() % Id(original - original / 50));
            while (index % 200 == 1 || result.planted.contains({Id(index + 1), 0}))
                index = original / 50 + int(random() % Id(original - original / 50));
            result.planted.insert({Id(index + 1), 0});
            LineageRecord twin = result.animals[std::size_t(index)];
            twin.id = Id(original + pair + 1);
            twin.name = retyped(twin.name, pair);
            if (pair % 3 == 0) {
                twin.sireId = Id(random() % Id(original)) + 1;
                twin.damId = Id(random() % Id(original)) + 1;
            } else {
                twin.dateOfBirth = twin.dateOfBirth->addDays(1 + int(random() % 400));
                if (pair % 3 == 2)
                    twin.sireId = twin.damId = 0;
            }
            result.planted.insert({Id(index + 1), twin.id});
            result.animals.push_back(twin);
        }
        QSet<QPair<Id, Id>> pairs;
        for (const auto &pair : std::as_const(result.planted)) {
            if (pair.second != 0)
                pairs.insert(pair);
        }
        result.planted = pairs;
        return result;
    }();
    return made;
}

void BM_FindDuplicates(benchmark::State &state)
{
    const Population &register_ = population();
    std::vector<DuplicatePair> pairs;
    for (auto _ : state) {
        pairs = findDuplicates(register_.animals);
        benchmark::DoNotOptimize(pairs.data());
    }
    int found = 0;
    for (const DuplicatePair &pair : pairs)
        found += register_.planted.contains({pair.first, pair.second}) ? 1 : 0;
    if (found != plantedPairs)
        state.SkipWithError("a planted pair was not found");
    state.counters["planted_found"] = found;
    state.counters["unplanted_listed"] = double(pairs.size()) - found;
    state.counters["unplanted_percent"] = 100.0 * (double(pairs.size()) - found) / double(pairs.size());
}

// The register of the merge benchmarks: 100,000 animals with parents among the earlier ones.
void fillRegister(SQLite::Database &connection)
{
    std::mt19937 random(20261218);
    SQLite::Transaction transaction(connection);
    SQLite::Statement insert(connection,
                             "INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId) VALUES (?, ?, ?, ?, ?)");
    for (int index = 0; index < registerSize; ++index) {
        insert.bind(1, registeredName(random, index).toStdString());
        insert.bind(2, random() % 2 ? "m" : "f");
        insert.bind(
            3, LocalDateTime::fromDate(QDate(2000, 1, 1).addDays(int(random() % 8000))).toIsoString().toStdString());
        insert.bind(4, index == 0 ? 0 : int64_t(random() % index) + 1);
        insert.bind(5, index == 0 ? 0 : int64_t(random() % index) + 1);
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

// Two entries of one sire, the second with 500 offspring; the merge's input.
AnimalMerge plantTwins()
{
    auto database = QCoro::waitFor(DatabaseHelper::instance().db());
    auto planting = database->transaction([](SQLite::Database &connection) {
        SQLite::Statement insert(connection,
                                 "INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId) "
                                 "VALUES (?, ?, '2019-02-03T00:00:00.000', ?, 7)");
        const auto add = [&insert, &connection](const char *name, const char *sex, Id sire) {
            insert.bind(1, name);
            insert.bind(2, sex);
            insert.bind(3, int64_t(sire));
            insert.exec();
            insert.reset();
            return Id(connection.getLastInsertRowid());
        };
        AnimalMerge merge;
        const Id kept = add("Kinlark's Twin", "m", 5);
        merge.removed = add("Kinlarks Twin", "m", 0);
        for (int pup = 0; pup < offspringCount; ++pup)
            add("Pup", "f", merge.removed);
        merge.kept.id = kept;
        merge.kept.name = QStringLiteral("Kinlark's Twin");
        merge.kept.sex = QStringLiteral("m");
        merge.kept.dateOfBirth = LocalDateTime::fromDate(QDate(2019, 2, 3));
        merge.kept.sireId = 5;
        merge.kept.damId = 7;
        return merge;
    });
    return planting.result();
}

// The merge's transaction on the database worker: the check on the animals it touches, the 500
// offspring moved, the kept row written and the other deleted.
void BM_MergeTransaction(benchmark::State &state)
{
    AnimalChanges changes;
    for (auto _ : state) {
        state.PauseTiming();
        AnimalMerge merge = plantTwins();
        state.ResumeTiming();
        const MergeOutcome outcome = QCoro::waitFor(MergeStore(changes).merge(std::move(merge), mergeCheck()));
        if (outcome.movedOffspring.size() != std::size_t(offspringCount))
            state.SkipWithError("not every offspring moved");
    }
}

// The whole merge as the screen will run it: the check, the snapshot before it, the transaction.
void BM_MergeWithSnapshot(benchmark::State &state)
{
    AnimalChanges changes;
    for (auto _ : state) {
        state.PauseTiming();
        AnimalMerge merge = plantTwins();
        state.ResumeTiming();
        const MergeResult result = QCoro::waitFor(mergeAnimals(DatabaseHelper::instance(), changes, std::move(merge)));
        state.PauseTiming();
        QFile::remove(result.snapshotPath);
        state.ResumeTiming();
    }
}

// Tells when the Animals list has first painted rows.
class ListPainted : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *list = qobject_cast<QListView *>(watched->parent());
            if (list && list->viewport() == watched && list->objectName() == QLatin1String("animalList")
                && list->model() && list->model()->rowCount() > 0)
                painted = true;
        }
        return false;
    }
};

// "Restore…" of a snapshot of the 100,000-animal register over the register as it is (as large),
// until a newly opened Animals list has painted its rows: the check of the snapshot, the register
// kept as a snapshot first, the copy and rename, the reopening, the list's load and first paint.
void BM_RestoreToFirstPaintedList(benchmark::State &state)
{
    const QString snapshot = QCoro::waitFor(backUpNow(DatabaseHelper::instance()));
    const QString databasePath = QCoro::waitFor(registerFilePath());
    AppServices services;
    ListPainted watch;
    qApp->installEventFilter(&watch);
    for (auto _ : state) {
        watch.painted = false;
        QCoro::waitFor(services.restoreSnapshot(snapshot));
        RootView window;
        window.resize(480, 800);
        window.setHome(new Animals(services));
        window.show();
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        for (const SnapshotEntry &entry : listSnapshots(databasePath)) {
            if (entry.kind == SnapshotKind::BeforeRestore)
                QFile::remove(entry.path);
        }
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&watch);
    QFile::remove(snapshot);
}

} // namespace

BENCHMARK(BM_FindDuplicates)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MergeTransaction)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MergeWithSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RestoreToFirstPaintedList)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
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
    DatabaseHelper::instance().close();
    return 0;
}
