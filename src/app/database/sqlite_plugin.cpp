/*
 * Installs a database factory whose SQLite work runs inline on the calling thread, through the
 * shared DatabaseHelper instance.
 */
#include "database/sqlite_plugin.h"

#include "database/database_factory.h"
#include "database/database_helper.h"
#include "platform/plugin_registry.h"

namespace kinlark {

void registerSqlitePlugin(PluginRegistrar &)
{
    DatabaseHelper::instance().setDatabaseFactory(
        std::make_shared<DatabaseFactory>(std::make_shared<InlineExecutor>()));
}

} // namespace kinlark
