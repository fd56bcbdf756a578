#pragma once

#include "database/exchange_store.h"

#include <QCoroTask>
#include <QString>

namespace kinlark {

// Reads the register through `store` (on the database worker) and writes it as CSV to `path` in the
// background. Throws the store's error or CsvWriteError.
QCoro::Task<> exportRegisterCsv(QString path, ExchangeStore store);

} // namespace kinlark
