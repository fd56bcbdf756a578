#include "database/settings_store.h"

#include "database/database_helper.h"
#include "database/internal/database.h"
#include "database/internal/sql.h"

#include <QCoroFuture>

namespace kinlark {

namespace {

const QString settingsTable = QStringLiteral("BreederSettings");

Id saveIntoFirstRow(SQLite::Database &connection, BreederSettings settings)
{
    const Rows first = sql::select(connection, settingsTable, QueryOptions{{}, {}, {}, 1});
    settings.id = first.empty() ? std::nullopt : OptionalId(field::requiredInteger(first.front(), u"id"));
    if (!settings.id)
        return sql::insert(connection, settingsTable, settings.toMap());
    sql::update(connection, settingsTable, settings.toMap(), QStringLiteral("id = ?"), {*settings.id});
    return *settings.id;
}

} // namespace

SettingsStore::SettingsStore(DatabaseHelper &helper) : _helper(helper) {}

SettingsStore::SettingsStore() : SettingsStore(DatabaseHelper::instance()) {}

QCoro::Task<std::optional<BreederSettings>> SettingsStore::load()
{
    auto loading = _helper.queryAllRecords(settingsTable);
    const Rows rows = co_await loading;
    if (rows.empty())
        co_return std::nullopt;
    co_return BreederSettings::fromMap(rows.front());
}

QCoro::Task<Id> SettingsStore::save(BreederSettings settings)
{
    auto connecting = _helper.db();
    auto database = co_await connecting;
    auto saving = database->transaction([settings = std::move(settings)](SQLite::Database &connection) {
        return saveIntoFirstRow(connection, settings);
    });
    co_return co_await saving;
}

} // namespace kinlark
