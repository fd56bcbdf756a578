#include "exchange/csv_export_job.h"

#include "async/background.h"
#include "database/database_helper.h"
#include "database/exchange_store.h"
#include "exchange/csv_export.h"

#include <QCoroFuture>

#include <memory>

namespace kinlark {

QCoro::Task<> exportRegisterCsv(QString path, DatabaseHelper &helper)
{
    ExchangeStore store(helper);
    auto reading = store.readRegister();
    auto contents = std::make_shared<RegisterContents>(co_await reading);
    auto writing = runInBackground([contents, path] { CsvExport::writeFile(*contents, path); });
    co_await writing;
}

QCoro::Task<> exportRegisterCsv(QString path)
{
    return exportRegisterCsv(std::move(path), DatabaseHelper::instance());
}

} // namespace kinlark
