#pragma once

#include "database/database_helper.h"

#include <QCoroTask>
#include <QString>

namespace kinlark {

// The register's file as a whole, for the work that replaces it (a restore).

// The full path of "pedigree.db" in the documents folder, whether or not it can be opened. Throws
// DatabaseError when the documents folder cannot be found.
QCoro::Task<QString> registerFilePath();

// Before the file is replaced: waits until every job issued so far on the open connection of
// `helper` has run, then drops the connection, so the next use opens the file again. The stores
// take the connection afresh for each operation, so nothing issued afterwards goes to the
// replaced file. Does nothing but drop it when the file cannot be opened.
QCoro::Task<> closeForReplacement(DatabaseHelper &helper);

} // namespace kinlark
