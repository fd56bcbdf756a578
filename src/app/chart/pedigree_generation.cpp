#include "chart/pedigree_generation.h"

#include "async/background.h"
#include "chart/chart_documents.h"
#include "chart/pedigree_chart.h"
#include "chart/pedigree_file.h"
#include "database/pedigree_store.h"
#include "pedigree/pdf_element.h"

#include <QCoroFuture>
#include <QDateTime>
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
    const QString fileName = reusedPedigreeFileName(request.record.pedigreePath, request.folder, request.titleName)
                                 .value_or(pedigreeFileName(request.titleName, QDateTime::currentMSecsSinceEpoch()));
    return writePedigreeFile(request.folder, fileName, document);
}

} // namespace

QCoro::Task<std::optional<QString>> generatePedigree(PedigreeRequest request, QPointer<QObject> requester)
{
    // The chart is laid out and written as soon as the reads are in, on a background thread: the
    // UI thread, still repainting where the options dialog was, is not waited for.
    auto starting = PedigreeStore::startRead(*request.record.id);
    const QFuture<PedigreeReading> reading = co_await starting;
    auto writing = continueInBackground(
        reading, [request](PedigreeReading read) { return writePedigree(std::move(read), request); });
    const QString path = co_await writing;
    if (!requester)
        co_return std::nullopt;

    const std::optional<QString> previous = request.record.pedigreePath;
    Animal record = request.record;
    record.pedigreePath = path;
    // The previous file goes once the record holds the new path, so the record always points at a
    // file that exists; it goes straight from the database worker's answer.
    const bool replaces = previous && !previous->isEmpty() && *previous != path;
    std::exception_ptr recordingFailure;
    try {
        auto queuing = PedigreeStore::startRecordPedigreePath(record);
        const QFuture<void> recording = co_await queuing;
        auto replacing = continueInBackground(recording, [replaces, old = previous.value_or(QString())] {
            if (replaces)
                removeFile(old);
        });
        co_await replacing;
    } catch (...) {
        recordingFailure = std::current_exception();
    }
    if (recordingFailure) {
        // Nothing refers to the new file: it goes again. One that took over the previous file's
        // name is the file the record names, and stays.
        if (!(previous && *previous == path)) {
            auto removing = runInBackground([path] { removeFile(path); });
            co_await removing;
        }
        std::rethrow_exception(recordingFailure);
    }
    co_return path;
}

} // namespace kinlark
