#pragma once

#include "database/models/animal.h"

#include <QCoroTask>

#include <vector>

namespace kinlark {

// Every row of Animals as an Animal, in the order SQLite returns them. The rows are read and
// converted one at a time on the database worker, so a large register is never held twice
// (as rows and as animals) and the UI thread only receives the result. Throws the data store's
// error, or the conversion's for a row that is not an animal.
QCoro::Task<std::vector<Animal>> loadAllAnimals();

} // namespace kinlark
