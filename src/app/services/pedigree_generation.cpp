#include "services/pedigree_generation.h"

#include "async/background.h"
#include "chart/chart_documents.h"
#include "chart/pedigree_chart.h"
#include "chart/pedigree_file.h"
#include "database/pedigree_store.h"
#include "pdf/pdf_element.h"
#include "services/document_file.h"

#include <QCoroFuture>
#include <QFile>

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
    const QString fileName = pedigreeFileName(request.titleName, request.askedAtMs);
    return writeDocumentFile(request.folder, fileName, document);
}

} // namespace

QCoro::Task<std::optional<QString>> generatePedigree(PedigreeRequest request, QPointer<QObject> requester,
                                                     AnimalChanges &changes)
{
    PedigreeStore store(changes);
    auto starting = store.startRead(*request.record.id);
    const QFuture<PedigreeReading> reading = co_await starting;
    // The chart is laid out and written straight after the reads, off the UI thread: the UI
    // thread, still repainting where the options dialog was, is not waited for in between.
    auto writing = continueInBackground(
        reading, [request](PedigreeReading read) { return writePedigree(std::move(read), request); });
    const QString path = co_await writing;
    if (requester.isNull())
        co_return std::nullopt;

    const std::optional<QString> previous = request.record.pedigreePath;
    Animal record = request.record;
    record.pedigreePath = path;
    try {
        auto recording = store.recordPedigreePath(std::move(record));
        co_await recording;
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
    co_return path;
}

} // namespace kinlark
