/*
 * Builds the chart of a prospective litter from a sire and a dam. printPlannedLitter awaits the
 * store's reading of the pair's ancestry, then hands copies of the reading and the request to a
 * background job. That job lays out the page, turns it into document bytes and writes the file. It
 * then sweeps the folder for the pair's files under other names. Nothing is written to the
 * database.
 */
#include "services/planned_litter.h"

#include "async/background.h"
#include "chart/pedigree_chart.h"
#include "chart/pedigree_file.h"
#include "database/pedigree_store.h"
#include "pdf/pdf_element.h"
#include "services/document_file.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>

namespace kinlark {

namespace {

QString pairPrefix(Id sireId, Id damId)
{
    // Example: sire 1, dam 2 gives "planned-litter_1-2_". The closing underscore keeps pair 1-23,
    // whose prefix is "planned-litter_1-23_", out of pair 1-2's sweep.
    return QStringLiteral("planned-litter_%1-%2_").arg(sireId).arg(damId);
}

QString parentsLine(const QString &sireName, const QString &damName)
{
    // The chart shows the multiplication sign between the names, while plannedLitterFileName uses
    // a plain " x " in the file name.
    return sireName + QStringLiteral(" \u00d7 ") + damName;
}

// Lays the chart out and writes it; then removes the pair's files of other names (the parents
// were renamed since). Blocks; throws on failure.
QString writePlannedLitter(const PedigreeReading &read, const PlannedLitterRequest &request)
{
    const QString parents = parentsLine(request.sireName, request.damName);
    const ChartSubject subject{QStringLiteral("Planned litter"), parents, request.note, request.marks, request.legend};
    const std::unique_ptr<PdfElement> page =
        buildPedigreePage(read.data, read.settings, QStringLiteral("Planned litter: ") + parents, subject);
    const QByteArray document = pedigreeDocumentBytes(*page);
    const QString fileName = plannedLitterFileName(request.sireId, request.sireName, request.damId, request.damName);
    const QString path = writeDocumentFile(request.folder, fileName, document);
    const QString prefix = pairPrefix(request.sireId, request.damId);
    // The glob only gathers candidates. startsWith repeats the prefix test in code, and the name
    // just written is skipped. A removal that fails is ignored: the file stays and the new path is
    // still returned.
    for (const QString &earlier : QDir(request.folder).entryList({prefix + QStringLiteral("*.pdf")}, QDir::Files)) {
        if (earlier != fileName && earlier.startsWith(prefix))
            QFile::remove(request.folder + QLatin1Char('/') + earlier);
    }
    return path;
}

} // namespace

QString plannedLitterFileName(Id sireId, const QString &sireName, Id damId, const QString &damName)
{
    // The pair prefix comes first, so the sweep in writePlannedLitter finds this pair's files
    // under any earlier names.
    return safeFileName(pairPrefix(sireId, damId), sireName + QStringLiteral(" x ") + damName, QStringLiteral(".pdf"));
}

QCoro::Task<QString> printPlannedLitter(PlannedLitterRequest request, PedigreeStore store)
{
    auto reading = store.readPlannedLitter(request.sireId, request.damId);
    const PedigreeReading read = co_await reading;
    // The lambda captures read and request by value, so the background job holds its own copies
    // while this coroutine waits.
    auto writing = runInBackground([read, request] { return writePlannedLitter(read, request); });
    co_return co_await writing;
}

} // namespace kinlark
