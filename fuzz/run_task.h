#pragma once

#include "database/internal/database.h"
#include "database/models/value.h"

#include <QString>

#include <memory>

namespace kinlark::fuzz {

// The helper's coroutines run to their end here, in a file of their own built without UBSan,
// which clang 14 cannot combine with QCoro::waitFor's coroutine.
std::shared_ptr<Database> openPedigreeDatabase();
Rows queryAllRecords(const QString &table);

} // namespace kinlark::fuzz
