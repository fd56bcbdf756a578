/*
 * Blocking wrappers that open the pedigree database or read a whole table by waiting on
 * DatabaseHelper's tasks.
 */
#include "run_task.h"

#include "database/database_helper.h"
#include "support/await_task.h"

namespace kinlark::fuzz {

std::shared_ptr<Database> openPedigreeDatabase()
{
    return testing::awaitTask(DatabaseHelper::instance().db());
}

Rows queryAllRecords(const QString &table)
{
    return testing::awaitTask(DatabaseHelper::instance().queryAllRecords(table));
}

} // namespace kinlark::fuzz
