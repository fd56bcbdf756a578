// Litters and families. A litter of 12 written through the litter store, from the call to its
// committed transaction (and the change announced). An animal's family in a register of 100,000
// held in memory: a sire with 5,000 offspring (in litters of 5 to 12 with 150 dams over the
// years; his own sire has 40 more) and an animal with no offspring, computed and also painted as
// the form's Family section paints it; and the offspring index the family reads, built once per
// register.
#include "breeding/family.h"
#include "breeding/inbreeding_table.h"
#include "database/database_helper.h"
#include "database/litter_store.h"
#include "pages/animal_form/family_list_model.h"
#include "pages/animal_form/family_section.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QPixmap>
#include <QTemporaryDir>

#include <random>

using namespace kinlark;

namespace {

constexpr int registerSize = 100'000;
constexpr int championOffspring = 5'000;
constexpr Id champion = 1;
constexpr Id championSire = 2;

LineageRecord record(Id id, Id sire, Id dam, Sex sex, QDate born, std::mt19937 &random)
{
    LineageRecord animal;
    animal.id = id;
    animal.sireId = sire;
    animal.damId = dam;
    animal.sex = sex;
    animal.dateOfBirth = born;
    animal.name = QStringLiteral("Animal %1 %2").arg(random() % 100'000).arg(id);
    return animal;
}

// Ids 1 (the champion) and 2 (his sire); 150 dams; the champion's 5,000 offspring in litters; the
// rest of the register in litters of other sires and dams.
std::shared_ptr<const InbreedingTable> registerWithAChampion()
{
    std::mt19937 random(27);
    std::vector<LineageRecord> records;
    records.reserve(registerSize);
    const QDate start(2000, 1, 1);
    records.push_back(record(champion, championSire, 0, Sex::Male, start, random));
    records.push_back(record(championSire, 0, 0, Sex::Male, start.addYears(-3), random));
    constexpr Id firstDam = 3;
    constexpr int dams = 150;
    for (int i = 0; i < dams; ++i)
        records.push_back(record(firstDam + i, 0, 0, Sex::Female, start, random));
    Id next = firstDam + dams;
    for (int born = 0; born < championOffspring;) {
        const int litter = std::min(5 + int(random() % 8), championOffspring - born);
        const Id dam = firstDam + Id(random() % dams);
        const QDate day = start.addDays(400 + int(random() % 5000));
        for (int pup = 0; pup < litter; ++pup, ++born)
            records.push_back(record(next++, champion, dam, Sex(1 + random() % 2), day, random));
    }
    for (int pup = 0; pup < 40; ++pup)
        records.push_back(record(next++, championSire, firstDam, Sex::Male, start.addDays(pup), random));
    while (next <= registerSize) {
        const Id sire = next - 1 - Id(random() % 1000);
        const Id dam = next - 1 - Id(random() % 1000);
        records.push_back(record(next++, sire, dam, Sex(1 + random() % 2), start, random));
    }
    return std::make_shared<const InbreedingTable>(std::make_shared<const PedigreeGraph>(std::move(records)));
}

const InbreedingTable &theRegister()
{
    static const std::shared_ptr<const InbreedingTable> table = registerWithAChampion();
    return *table;
}

// The family section's computation for the animal of argument 0: 1 the champion (5,000
// offspring), 0 the last animal of the register (none).
void BM_Family(benchmark::State &state)
{
    const InbreedingTable &table = theRegister();
    const Id animal = state.range(0) == 1 ? champion : table.graph().record(table.graph().size() - 1).id;
    Family family;
    for (auto _ : state) {
        family = animalFamily(table, animal);
        benchmark::DoNotOptimize(family.litters.data());
    }
    state.counters["offspring"] = family.offspringCount;
    state.counters["litters"] = double(family.litters.size());
    state.counters["half_sibs"] = double(family.halfSiblingsBySire.size() + family.halfSiblingsByDam.size());
}

// The Family section's list for the animal of argument 0 (as above): the family computed, its lines
// made and the list painted as it shows on the form.
void BM_FamilySectionPainted(benchmark::State &state)
{
    const InbreedingTable &table = theRegister();
    const Id animal = state.range(0) == 1 ? champion : table.graph().record(table.graph().size() - 1).id;
    FamilyListModel model;
    FamilyList list(&model);
    list.resize(448, FamilyList::maximumHeight);
    for (auto _ : state) {
        model.setFamily(animalFamily(table, animal));
        const QPixmap painted = list.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
    state.counters["lines"] = model.rowCount();
}

// The index every family is read from, made once with each table.
void BM_OffspringIndex(benchmark::State &state)
{
    const PedigreeGraph &graph = theRegister().graph();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const OffspringIndex index(graph);
        bytes = index.memoryBytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["index_MB"] = double(bytes) / 1e6;
}

// "Save Litter" of 12: the store's call to the end of its committed transaction.
void BM_SaveLitterOf12(benchmark::State &state)
{
    int round = 0;
    AnimalChanges changes;
    for (auto _ : state) {
        LitterSave litter;
        litter.sireId = 1;
        litter.damId = 2;
        litter.dateOfBirth = LocalDateTime::fromDate(QDate(2024, 5, 17));
        for (int pup = 0; pup < 12; ++pup)
            litter.offspring.push_back({QStringLiteral("Litter %1 pup %2").arg(round).arg(pup),
                                        pup % 2 ? QStringLiteral("m") : QStringLiteral("f")});
        ++round;
        const std::vector<Id> ids = QCoro::waitFor(LitterStore(changes).saveLitter(std::move(litter)));
        benchmark::DoNotOptimize(ids.data());
    }
}

} // namespace

BENCHMARK(BM_SaveLitterOf12)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Family)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FamilySectionPainted)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OffspringIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // The Family section is painted off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir documents;
    PlatformServices::instance().setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(documents.path()));
    DatabaseHelper::instance().chooseEngine(DatabaseEngine::BackgroundWorker);
    QCoro::waitFor(DatabaseHelper::instance().db());
    theRegister();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DatabaseHelper::instance().close();
    return 0;
}
