#pragma once

#include "database/database_helper.h"
#include "database/models/animal.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>
#include <vector>

namespace kinlark {

// What a load of the register found: every animal that could be read, in the order SQLite
// returned them, and how many rows could not be read as an animal (rows written by another
// program: a date of birth that is no date, a null name) with the distinct reasons.
struct RegisterLoad
{
    std::vector<Animal> animals;
    int unreadableCount = 0;
    QStringList unreadableReasons;
};

// The animals list's reads.
class RegisterStore
{
public:
    explicit RegisterStore(DatabaseHelper &helper = DatabaseHelper::instance()) : _helper(helper) {}

    // Every row of Animals. The rows are read and converted one at a time on the database worker,
    // so a large register is never held twice (as rows and as animals) and the UI thread only
    // receives the result. Throws DatabaseError when the query fails.
    QCoro::Task<RegisterLoad> loadAnimals();
    // The animal `id` as stored now; none when no such row exists. A row that is no animal comes
    // out as DatabaseError, as every failure does.
    QCoro::Task<std::optional<Animal>> animal(Id id);

private:
    DatabaseHelper &_helper;
};

} // namespace kinlark
