#pragma once

#include "database/database_helper.h"
#include "database/models/breeder_settings.h"

#include <QCoroTask>

#include <optional>

namespace kinlark {

// The breeder settings: one row is in use, the first that reading the table returns. Failures
// come out as DatabaseError; no operation touches the store after its first suspension.
class SettingsStore
{
public:
    explicit SettingsStore(DatabaseHelper &helper = DatabaseHelper::instance()) : _helper(helper) {}

    // The first row, or nothing when the table is empty.
    QCoro::Task<std::optional<BreederSettings>> load();
    // One job in one transaction: updates the first row when there is one (whatever id `settings`
    // carries, so that a screen whose load failed does not add a second row), inserts otherwise.
    // Returns the id of the row written.
    QCoro::Task<Id> save(BreederSettings settings);

private:
    DatabaseHelper &_helper;
};

} // namespace kinlark
