#include "chart/pedigree_generation.h"

#include "async/background.h"
#include "chart/chart_documents.h"
#include "chart/pedigree_chart.h"
#include "chart/pedigree_file.h"
#include "database/database_helper.h"
#include "database/pedigree_store.h"
#include "pedigree/pdf_element.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QFile>

#include <stdexcept>

namespace kinlark {

namespace {

void removeFile(const QString &path)
{
    // A file that cannot be removed is left behind: its path is no longer recorded anywhere.
    QFile::remove(path);
}

// Lays the chart out and writes its file; returns the file's path. Blocks; throws on failure.
QString writePedigree(PedigreeReading read, const PedigreeRequest &request)
{
    if (request.dropsStoredValues)
        read.data.dropValuesOf(*request.record.id);
    // A chart made again from the same is the document made before (laid out, it would be the same).
    ChartDocuments::Key key = ChartDocuments::keyOf(read, request.titleName);
    QByteArray document;
    if (std::optional<QByteArray> known = ChartDocuments::find(key)) {
        document = std::move(*known);
    } else {
        const std::unique_ptr<PdfElement> page = buildPedigreePage(read.data, read.settings, request.titleName);
        document = pedigreeDocumentBytes(*page);
        ChartDocuments::insert(std::move(key), document);
    }
    const QString fileName = pedigreeFileName(request.titleName, QDateTime::currentMSecsSinceEpoch());
    return writePedigreeFile(request.folder, fileName, document);
}

// Writes the chart's file; then, unless the requester has gone meanwhile, records its path and
// removes the previous file. Blocks (waits for the database worker too); throws on failure.
std::optional<QString> writeAndRecord(PedigreeReading read, const PedigreeRequest &request,
                                      const QPointer<QObject> &requester, Database &database,
                                      const QPointer<AnimalChanges> &changes)
{
    const QString path = writePedigree(std::move(read), request);
    // QPointer's check reads an atomic count, so it may be made away from the requester's thread.
    if (requester.isNull())
        return std::nullopt;

    const std::optional<QString> previous = request.record.pedigreePath;
    Animal record = request.record;
    record.pedigreePath = path;
    try {
        if (!changes)
            throw std::runtime_error("the application is closing");
        PedigreeStore::queueRecordPedigreePath(database, record, *changes).waitForFinished();
    } catch (...) {
        // Nothing refers to the new file: it goes again (unless, made within the same millisecond, it
        // took over the recorded name: that is the file the record names, and stays).
        if (!(previous && *previous == path))
            removeFile(path);
        throw;
    }
    // The previous file goes once the record holds the new path, so the record always points at a
    // file that exists.
    if (previous && !previous->isEmpty() && *previous != path)
        removeFile(*previous);
    return path;
}

} // namespace

QCoro::Task<std::optional<QString>> generatePedigree(PedigreeRequest request, QPointer<QObject> requester,
                                                     AnimalChanges &changes)
{
    const QPointer<AnimalChanges> announcing(&changes);
    auto connecting = DatabaseHelper::instance().db();
    const std::shared_ptr<Database> database = co_await connecting;
    // Everything after the reads runs off the UI thread, one step straight after the other: the
    // UI thread, still repainting where the options dialog was, is not waited for in between.
    const QFuture<PedigreeReading> reading = PedigreeStore::queueRead(*database, *request.record.id);
    auto finishing = continueInBackground(reading, [request, requester, database, announcing](PedigreeReading read) {
        return writeAndRecord(std::move(read), request, requester, *database, announcing);
    });
    co_return co_await finishing;
}

} // namespace kinlark
