/*
 * Exports the register as CSV in two steps: the store reads the register, then a pool thread
 * writes it through writeDocumentFile, whose DocumentWriteError is turned into CsvWriteError
 * carrying the same reason.
 */
#include "services/csv_export_job.h"

#include "async/background.h"
#include "exchange/csv_export.h"
#include "services/document_file.h"

#include <QCoroFuture>
#include <QFileInfo>

#include <memory>

namespace kinlark {

void writeRegisterCsvFile(const RegisterContents &contents, const QString &path)
{
    const QFileInfo file(path);
    try {
        writeDocumentFile(
            file.absolutePath(), file.fileName(),
            [&contents](QIODevice &device) { CsvExport::write(contents, device); }, DocumentSharing::readableByAll);
    } catch (const DocumentWriteError &error) {
        throw CsvWriteError(QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> exportRegisterCsv(QString path, ExchangeStore store)
{
    auto reading = store.readRegister();
    // Held by a shared pointer, so the background lambda carries the pointer rather than a copy of
    // the whole register.
    auto contents = std::make_shared<RegisterContents>(co_await reading);
    auto writing = runInBackground([contents, path] { writeRegisterCsvFile(*contents, path); });
    co_await writing;
}

} // namespace kinlark
