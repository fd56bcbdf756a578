/*
 * Loads the register through the store, then writes the CSV to `path` on a background thread.
 */
#include "exchange/csv_export_job.h"

#include "async/background.h"
#include "exchange/csv_export.h"

#include <QCoroFuture>

#include <memory>

namespace kinlark {

QCoro::Task<> exportRegisterCsv(QString path, ExchangeStore store)
{
    auto reading = store.readRegister();
    // Held by a shared pointer so that the background lambda captures a pointer, not a copy of the
    // register.
    auto contents = std::make_shared<RegisterContents>(co_await reading);
    auto writing = runInBackground([contents, path] { CsvExport::writeFile(*contents, path); });
    co_await writing;
}

} // namespace kinlark
