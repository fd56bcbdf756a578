// CSV export and import of a register of 100,000 animals, two breeds with three fields each and a
// value of every field for the breeds' animals: the export (read and write), the import preview
// (read the file, map the columns, match the parents, plan) and the import itself (snapshot and
// the one transaction) into an empty register; and the preview of a file of 10,000 columns.
#include "database/database_backup.h"
#include "database/database_helper.h"
#include "database/exchange_store.h"
#include "database/internal/database.h"
#include "exchange/csv_export.h"
#include "exchange/import_planner.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "services/app_services.h"
#include "services/csv_export_job.h"
#include "services/csv_import.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

#include <random>

using namespace kinlark;

namespace {

// BM_ImportPreview expects exactly this many new animals in its plan, so changing the size changes
// that check too.
constexpr int registerSize = 100'000;

// Builds a name from 2 or 3 of the 20 syllables and capitalises the first letter. Index 37 might
// give "Belrex 37", while index 40 gets no number and is left with bare syllables.
QString generatedName(std::mt19937 &random, int index)
{
    static const char *const syllables[] = {"bel", "la", "rex", "ab", "bey", "max", "ro", "sa", "ky", "lu",
                                            "na",  "to", "bi",  "ra", "mi",  "do",  "zu", "fe", "li", "an"};
    QString name;
    // 2 + random() % 2 is 2 or 3. Every call draws from the shared generator, so the order of
    // draws fixes all names for the seed.
    for (int i = 2 + int(random() % 2); i > 0; --i)
        name += QString::fromLatin1(syllables[random() % std::size(syllables)]);
    name[0] = name[0].toUpper();
    // Most names are unique, as a breeder's are; some repeat.
    if (index % 10 != 0)
        name += QStringLiteral(" %1").arg(index);
    return name;
}

// The fixed seed gives the same register on every run. All rows go in one transaction that is
// committed only at the end, and SQLiteCpp rolls it back if an exception leaves it uncommitted.
void fillRegister(SQLite::Database &connection)
{
    std::mt19937 random(20240501);
    SQLite::Transaction transaction(connection);
    // Breed 1 gets field ids 1 to 3 and breed 2 gets ids 4 to 6. The first-field arithmetic below
    // relies on these exact ids.
    connection.exec("INSERT INTO Breeds (id, name) VALUES (1, 'Collie'), (2, 'Border Terrier')");
    connection.exec(
        "INSERT INTO CustomFields (id, breedId, fieldName, fieldType, dropdownOptions, displayOrder) VALUES "
        "(1, 1, 'Coat', 'dropdown', 'Rough|Smooth', 0), (2, 1, 'Weight', 'number', NULL, 1), "
        "(3, 1, 'Shown', 'date', NULL, 2), (4, 2, 'Colour', 'text', NULL, 0), "
        "(5, 2, 'Height', 'number', NULL, 1), (6, 2, 'Registered', 'date', NULL, 2)");
    SQLite::Statement insert(connection,
                             "INSERT INTO Animals (id, name, sex, dateOfBirth, sireId, damId, breedId) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)");
    SQLite::Statement value(connection,
                            "INSERT INTO CustomFieldValues (animalId, customFieldId, value) VALUES (?, ?, ?)");
    const char *const sexes[] = {"m", "f", "u"};
    for (int id = 1; id <= registerSize; ++id) {
        insert.bind(1, id);
        insert.bind(2, generatedName(random, id).toStdString());
        insert.bind(3, sexes[random() % 3]);
        // The birth date moves one day every 20 ids, so 20 animals share each date. Id 100,000 is
        // born 5,000 days after 2000-01-01.
        insert.bind(4, LocalDateTime::fromDate(QDate(2000, 1, 1).addDays(id / 20)).toIsoString().toStdString());
        // Parents among the older animals, as a real register has them.
        insert.bind(5, id > 100 ? std::int64_t(random() % std::uint32_t(id - 1) + 1) : std::int64_t(0));
        // As for the sire, random() % (id - 1) + 1 lies in 1..id-1. For id 101 that is 1..100, so
        // each parent is an earlier row, and ids up to 100 get 0 for both parents.
        insert.bind(6, id > 100 ? std::int64_t(random() % std::uint32_t(id - 1) + 1) : std::int64_t(0));
        // breed is id % 3: 0 stores a NULL breed, 1 means Collie and 2 means Border Terrier. For
        // example, id 3 has no breed and id 4 is breed 1.
        const int breed = id % 3;
        if (breed == 0)
            insert.bind(7);
        else
            insert.bind(7, breed);
        insert.exec();
        insert.reset();
        // Animals without a breed are inserted but get no field values.
        if (breed == 0)
            continue;
        // first + field walks the three field ids of the animal's breed, as inserted above.
        const int first = breed == 1 ? 1 : 4;
        // The values follow field order. Breed 1 gets Rough for odd ids and Smooth for even ones,
        // while breed 2 gets "wheaten"; then id % 40 and a fixed date. Id 7 gives Rough, 7 and the
        // date.
        const std::string values[] = {breed == 1 ? (id % 2 ? "Rough" : "Smooth") : "wheaten", std::to_string(id % 40),
                                      "2010-05-06"};
        for (int field = 0; field < 3; ++field) {
            value.bind(1, id);
            value.bind(2, first + field);
            value.bind(3, values[field]);
            value.exec();
            value.reset();
        }
    }
    transaction.commit();
}

// Closes the current database before the documents folder changes, so the following db() opens the
// register in the new folder. Awaiting it means the caller gets an open database.
void useDocuments(const QString &path)
{
    DatabaseHelper::instance().close();
    PlatformServices::instance().setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(path));
    QCoro::waitFor(DatabaseHelper::instance().db());
}

// source holds the register that main fills, target is emptied by BM_Import, and output holds both
// CSV files and is passed to the planner. The function-static instance keeps the folders until the
// program exits.
struct Files
{
    QTemporaryDir source;
    QTemporaryDir target;
    QTemporaryDir output;
    QString csv() const { return output.filePath(QStringLiteral("animals.csv")); }
    QString wideCsv() const { return output.filePath(QStringLiteral("wide.csv")); }
};

Files &files()
{
    static Files instance;
    return instance;
}

// Reads the file that main exports before any benchmark runs, guesses the column mapping from its
// header alone and plans it against contents.
ImportPlan previewInto(const RegisterContents &contents)
{
    const CsvTable table = CsvReader::readFile(files().csv());
    ImportChoices choices;
    choices.mapping = guessMapping(table.header, {});
    return ImportPlanner(table, contents, choices, files().output.path(), {}).plan();
}

// The services the runs go through.
AppServices &benchServices()
{
    static AppServices services;
    return services;
}

// What "Export to CSV…" does: the register read on the database worker, then written.
void BM_Export(benchmark::State &state)
{
    for (auto _ : state) {
        // Reads whichever register is open. BM_Import switches to the target folder, so this
        // export reads the source only while it runs before BM_Import.
        const RegisterContents contents = QCoro::waitFor(benchServices().exchangeStore().readRegister());
        writeRegisterCsvFile(contents, files().csv());
    }
    // The size of the file written by the last iteration.
    state.counters["MB"] = double(QFileInfo(files().csv()).size()) / 1e6;
}

// The preview of that file for an empty register: read, mapped, parents matched, planned.
void BM_ImportPreview(benchmark::State &state)
{
    const RegisterContents empty;
    for (auto _ : state) {
        const ImportPlan plan = previewInto(empty);
        benchmark::DoNotOptimize(plan.batch.animals.data());
        // Every row of the 100,000-row file should plan as new against empty contents. Any other
        // count marks the run as failed.
        if (plan.newAnimals() != std::size_t(registerSize))
            state.SkipWithError("not every animal was planned");
    }
}

// The import itself into an empty register: the snapshot and the one transaction.
void BM_Import(benchmark::State &state)
{
    // The plan is built once, untimed, so that only the import is measured.
    useDocuments(files().target.path());
    const ImportPlan plan = previewInto({});
    auto database = QCoro::waitFor(DatabaseHelper::instance().db());
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed reset: field values and fields are deleted before the animals and breeds they
        // refer to, so each import starts with an empty register.
        database
            ->run([](SQLite::Database &connection) {
                connection.exec("DELETE FROM CustomFieldValues; DELETE FROM CustomFields; DELETE FROM Animals; "
                                "DELETE FROM Breeds;");
            })
            .waitForFinished();
        // Removes the snapshots that earlier iterations' imports left, so each import starts with
        // the same backup folder.
        QDir(DatabaseBackup::backupFolderFor(database->path())).removeRecursively();
        state.ResumeTiming();
        const ImportOutcome outcome = QCoro::waitFor(
            CsvImport(benchServices().exchangeStore()).run(plan, [](const QString &source) { return source; }));
        benchmark::DoNotOptimize(outcome.animals);
    }
}

// A file of 10,000 columns ("Angus: Extra 1" ...) and ten animals, about 170 KB: read, mapped and
// planned, 9,997 new fields.
void writeWideFile()
{
    // Three named columns plus 9,997 extra columns make 10,000. The check in BM_WideImportPreview
    // expects one new field per extra column, so the two counts must change together.
    QByteArray header("Name,DOB,Breed");
    for (int column = 1; column <= 9997; ++column)
        header += ",Angus: Extra " + QByteArray::number(column);
    QFile file(files().wideCsv());
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(header + "\r\n");
    // Ten rows of 10,000 values each; the extra values are column % 10.
    for (int animal = 0; animal < 10; ++animal) {
        QByteArray line = "Animal " + QByteArray::number(animal) + ",2020-01-01,Angus";
        for (int column = 1; column <= 9997; ++column)
            line += "," + QByteArray::number(column % 10);
        file.write(line + "\r\n");
    }
}

void BM_WideImportPreview(benchmark::State &state)
{
    const RegisterContents empty;
    for (auto _ : state) {
        const CsvTable table = CsvReader::readFile(files().wideCsv());
        ImportChoices choices;
        choices.mapping = guessMapping(table.header, {});
        const ImportPlan plan = ImportPlanner(table, empty, choices, files().output.path(), {}).plan();
        if (plan.batch.newFields.size() != 9997)
            state.SkipWithError("not every field was planned");
    }
}

} // namespace

// MeasureProcessCPUTime counts CPU time across all the process's threads, including the database
// worker. UseRealTime makes wall time the reported figure.
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ImportPreview)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_WideImportPreview)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // The engine must be chosen before the first db() opens the database.
    DatabaseHelper::instance().chooseEngine(DatabaseEngine::BackgroundWorker);
    useDocuments(files().source.path());
    auto database = QCoro::waitFor(DatabaseHelper::instance().db());
    // The source register is filled, and the fill waited for, before the CSV is written from it.
    database->run([](SQLite::Database &connection) { fillRegister(connection); }).waitForFinished();
    // The preview and the import read the file the export writes.
    writeRegisterCsvFile(QCoro::waitFor(benchServices().exchangeStore().readRegister()), files().csv());
    writeWideFile();

    benchmark::Initialize(&argc, argv);
    // Unknown command-line arguments end the run with status 1 before any benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DatabaseHelper::instance().close();
    return 0;
}
