/*
 * Runs a CSV import as three calls a screen makes in order: load reads the file and the register
 * and suggests a column mapping, plan runs the planner over that source each time a choice
 * changes, and run snapshots the database, copies the photos and writes the batch. Each coroutine
 * copies the store before its first suspension, so the object may go away meanwhile.
 */
#include "services/csv_import.h"

#include "async/background.h"
#include "database/database_backup.h"
#include "database/database_file.h"
#include "database/database_helper.h"
#include "database/exchange_store.h"
#include "database/models/counted.h"
#include "exchange/import_planner.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace kinlark {

namespace {

QStringList breedNamesOf(const ImportSource &source)
{
    QStringList names;
    for (const Breed &breed : source.contents.breeds)
        names.append(breed.name);
    return names;
}

// The photos copied for the batch; a picture that cannot be copied is counted and left out.
int copyPhotos(ImportPlan &plan, const PhotoCopier &copier, QStringList &copies, const CsvImport::Progress &progress)
{
    // Photo source N belongs to batch animal N, so a copy's path is set on the animal at the same
    // index.
    int failed = 0;
    const qint64 total = plan.photoSources.size();
    for (qsizetype index = 0; index < plan.photoSources.size(); ++index) {
        const QString &source = plan.photoSources[index];
        // An empty source means the animal has no photo; it is neither counted as failed nor
        // reported as progress.
        if (source.isEmpty())
            continue;
        try {
            const QString copy = copier(source);
            copies.append(copy);
            plan.batch.animals[std::size_t(index)].photoPath = copy;
        } catch (const std::exception &) {
            ++failed;
        }
        if (progress)
            progress(index, total);
    }
    return failed;
}

} // namespace

CsvImport::CsvImport(ExchangeStore store) : _store(store) {}

QCoro::Task<std::shared_ptr<const ImportSource>> CsvImport::load(QString path, Progress progress)
{
    // The object may go away with its screen while this runs: nothing of it is used after a suspension.
    ExchangeStore store = _store;
    // The file is read on a pool thread, and progress is handed to the reader, so it may be called
    // from there.
    auto reading = runInBackground([path, progress] { return CsvReader::readFile(path, progress); });
    CsvTable table = co_await reading;
    auto registerReading = store.readRegister();
    RegisterContents contents = co_await registerReading;
    auto source = std::make_shared<ImportSource>();
    source->path = path;
    source->table = std::move(table);
    source->contents = std::move(contents);
    source->suggestedMapping = guessMapping(source->table.header, breedNamesOf(*source));
    co_return source;
}

QFuture<ImportPlan> CsvImport::plan(std::shared_ptr<const ImportSource> source, ImportChoices choices,
                                    PhotoCheck photoCheck)
{
    return runInBackground([source, choices = std::move(choices), photoCheck = std::move(photoCheck)] {
        return ImportPlanner(source->table, source->contents, choices, QFileInfo(source->path).absolutePath(),
                             photoCheck)
            .plan();
    });
}

QCoro::Task<ImportOutcome> CsvImport::run(ImportPlan plan, PhotoCopier copier, Progress progress)
{
    ExchangeStore store = _store;
    ImportOutcome outcome;
    auto connecting = DatabaseHelper::instance().db();
    const std::shared_ptr<Database> database = co_await connecting;
    const QString databasePath = databaseFilePath(*database);
    // The snapshot is taken before any photo is copied or any record written, so its path names
    // the database as it stood before this import.
    auto snapshotting = runInBackground([databasePath] {
        return DatabaseBackup(databasePath).snapshotBefore(QStringLiteral("import"), QDateTime::currentDateTime());
    });
    outcome.snapshotPath = co_await snapshotting;

    // The plan moves to the heap so the background copier and this coroutine share it; copyPhotos
    // writes the copies' paths into its batch before that batch is moved to the store.
    auto shared = std::make_shared<ImportPlan>(std::move(plan));
    auto copies = std::make_shared<QStringList>();
    // The photos take the first half of the progress, the records the second.
    const qint64 animals = qint64(shared->batch.animals.size());
    // The copier's own total is ignored: with 100 animals, source 40 reports 40 of 200, and
    // writing then reports 100 plus the records written, of 200.
    const Progress photoProgress = [progress, animals](qint64 done, qint64) {
        if (progress)
            progress(done, 2 * animals);
    };
    auto copying = runInBackground(
        [shared, copier, copies, photoProgress] { return copyPhotos(*shared, copier, *copies, photoProgress); });
    outcome.photosNotCopied = co_await copying;

    const ExchangeStore::Progress writeProgress = [progress, animals](std::size_t written) {
        if (progress)
            progress(animals + qint64(written), 2 * animals);
    };
    outcome.animals = shared->batch.animals.size();
    outcome.newBreeds = int(shared->batch.newBreeds.size());
    outcome.newFields = int(shared->batch.newFields.size());
    outcome.skippedRecords = shared->skippedRecords;
    try {
        auto writing = store.importBatch(std::move(shared->batch), writeProgress);
        co_await writing;
    } catch (...) {
        // Every copy made for this batch is deleted before the error is passed on; a copy that
        // cannot be deleted is ignored.
        for (const QString &copy : std::as_const(*copies))
            QFile::remove(copy);
        throw;
    }
    co_return outcome;
}

QString CsvImport::summary(const ImportOutcome &outcome)
{
    // Zero counts are left out, except the animals; breeds and fields follow a comma, skipped rows
    // and uncopied photos a semicolon.
    QString text = QStringLiteral("Imported ")
        + counted(qsizetype(outcome.animals), QStringLiteral("animal"), QStringLiteral("animals"));
    if (outcome.newBreeds > 0)
        text += QStringLiteral(", ")
            + counted(outcome.newBreeds, QStringLiteral("new breed"), QStringLiteral("new breeds"));
    if (outcome.newFields > 0)
        text += QStringLiteral(", ")
            + counted(outcome.newFields, QStringLiteral("new field"), QStringLiteral("new fields"));
    if (outcome.skippedRecords > 0)
        text += QStringLiteral("; ")
            + counted(outcome.skippedRecords, QStringLiteral("row skipped"), QStringLiteral("rows skipped"));
    if (outcome.photosNotCopied > 0)
        text += QStringLiteral("; ")
            + counted(outcome.photosNotCopied, QStringLiteral("photo not copied"), QStringLiteral("photos not copied"));
    return text;
}

} // namespace kinlark
