/*
 * Puts a database factory built on an InlineExecutor into the shared platform services.
 */
#include "platform/sqlite_plugin.h"

#include "database/database_factory.h"
#include "platform/platform_services.h"
#include "platform/plugin_registry.h"

namespace kinlark {

void registerSqlitePlugin(PluginRegistrar &registrar)
{
    registrar.services().setDatabaseFactory(std::make_shared<DatabaseFactory>(std::make_shared<InlineExecutor>()));
}

} // namespace kinlark
