#include "chart/pedigree_generation.h"

#include "async/background.h"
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
    const std::unique_ptr<PdfElement> page = buildPedigreePage(read.data, read.settings, request.titleName);
    const QByteArray document = pedigreeDocumentBytes(*page);
    const QString fileName = pedigreeFileName(request.titleName, QDateTime::currentMSecsSinceEpoch());
    return writePedigreeFile(request.folder, fileName, document);
}

} // namespace

QCoro::Task<std::optional<QString>> generatePedigree(PedigreeRequest request, QPointer<QObject> requester)
{
    // The chart is laid out and written as soon as the reads are in, on a background thread: the
    // UI thread, still repainting where the options dialog was, is not waited for.
    auto starting = PedigreeStore().startRead(*request.record.id);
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
        auto queuing = PedigreeStore().startRecordPedigreePath(record);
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
        // Nothing refers to the new file: it goes again.
        auto removing = runInBackground([path] { removeFile(path); });
        co_await removing;
        std::rethrow_exception(recordingFailure);
    }
    co_return path;
}

} // namespace kinlark
