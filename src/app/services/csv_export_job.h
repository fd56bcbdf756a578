#pragma once

#include "database/exchange_store.h"

#include <QCoroTask>
#include <QString>

namespace kinlark {

// Writes `contents` as CSV to `path` through a temporary file in the same folder (see
// writeDocumentFile), readable by every user as a file meant for other programs. Blocks; throws
// CsvWriteError.
void writeRegisterCsvFile(const RegisterContents &contents, const QString &path);

// Reads the register through `store` (on the database worker) and writes it as CSV to `path` in the
// background. Throws the store's error or CsvWriteError.
QCoro::Task<> exportRegisterCsv(QString path, ExchangeStore store);

} // namespace kinlark
