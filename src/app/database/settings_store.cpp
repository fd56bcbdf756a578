/*
 * Keeps the breeder settings in the first row the table returns. Loading reads all rows and
 * converts the first. Saving runs one write job that finds the first row's id, then updates that
 * row or inserts a new one.
 */
#include "database/settings_store.h"

#include "database/database_helper.h"
#include "database/internal/sql.h"
#include "database/internal/store_job.h"

#include <QCoroFuture>

namespace kinlark {

namespace {

const QString settingsTable = QStringLiteral("BreederSettings");

Id saveIntoFirstRow(SQLite::Database &connection, BreederSettings settings)
{
    // Limit 1 with no ordering: the first row SQLite returns, the same row load uses.
    const Rows first = sql::select(connection, settingsTable, QueryOptions{{}, {}, {}, 1});
    // The stored row's id replaces whatever id the caller passed, so a save always targets the row
    // in use.
    settings.id = first.empty() ? std::nullopt : OptionalId(field::requiredInteger(first.front(), u"id"));
    if (!settings.id)
        return sql::insert(connection, settingsTable, settings.toMap());
    sql::update(connection, settingsTable, settings.toMap(), QStringLiteral("id = ?"), {*settings.id});
    return *settings.id;
}

} // namespace

QCoro::Task<std::optional<BreederSettings>> SettingsStore::load()
{
    auto loading = _helper.queryAllRecords(settingsTable);
    const Rows rows = co_await loading;
    if (rows.empty())
        co_return std::nullopt;
    std::optional<BreederSettings> settings =
        store::converting([&rows] { return BreederSettings::fromMap(rows.front()); });
    co_return settings;
}

QCoro::Task<Id> SettingsStore::save(BreederSettings settings)
{
    // The settings are moved into the job; saveIntoFirstRow takes its own copy, whose id it
    // overwrites.
    return store::write(_helper, [settings = std::move(settings)](SQLite::Database &connection) {
        return saveIntoFirstRow(connection, settings);
    });
}

} // namespace kinlark
