#pragma once

#include "database/exchange_store.h"
#include "exchange/csv_reader.h"
#include "exchange/import_plan.h"
#include "exchange/import_planner.h"

#include <QCoroTask>
#include <QFuture>

#include <functional>
#include <memory>

namespace kinlark {

// A file read for import, the register it goes into, and the column mapping its header suggests.
struct ImportSource
{
    QString path;
    CsvTable table;
    RegisterContents contents;
    ColumnMapping suggestedMapping;
};

// Copies a picture into the photo folder as a pick of a photo would; returns the copy's path.
// Blocks; throws when the picture cannot be copied.
using PhotoCopier = std::function<QString(const QString &source)>;

// What an import did.
struct ImportOutcome
{
    std::size_t animals = 0;
    int newBreeds = 0;
    int newFields = 0;
    int skippedRecords = 0;
    int photosNotCopied = 0;
    QString snapshotPath;
};

// The steps of a CSV import, each off the UI thread: read the file with the register, plan as
// often as the user changes a choice, then write.
class CsvImport
{
public:
    // Called from any thread with the work done so far and the whole.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Reads and writes through `store`, whose import is announced.
    explicit CsvImport(ExchangeStore store);

    // Reads the file (in the background) and the register (on the database worker).
    // Throws CsvReadError for a file that cannot be imported, the store's error otherwise.
    QCoro::Task<std::shared_ptr<const ImportSource>> load(QString path, Progress progress = {});

    // Works out the plan in the background.
    static QFuture<ImportPlan> plan(std::shared_ptr<const ImportSource> source, ImportChoices choices,
                                    PhotoCheck photoCheck = &isReadablePicture);

    // The object may be destroyed while a step runs; the step still runs to its end.
    // Snapshots the database, copies the photos, and writes the plan's batch in one transaction.
    // A photo that cannot be copied leaves its animal without one. When the transaction fails,
    // the photos copied for it are removed again and the error is thrown: nothing of the file
    // stays in the register.
    QCoro::Task<ImportOutcome> run(ImportPlan plan, PhotoCopier copier, Progress progress = {});

    // "Imported 312 animals, 2 new breeds; 3 rows skipped".
    static QString summary(const ImportOutcome &outcome);

private:
    ExchangeStore _store;
};

} // namespace kinlark
