#pragma once

#include <QCoroTask>
#include <QString>

namespace kinlark {

class DatabaseHelper;

// Reads the register on the database worker and writes it as CSV to `path` in the background.
// Throws the store's error or CsvWriteError.
QCoro::Task<> exportRegisterCsv(QString path, DatabaseHelper &helper);
QCoro::Task<> exportRegisterCsv(QString path);

} // namespace kinlark
