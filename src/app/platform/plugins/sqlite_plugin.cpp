/*
 * Registers no service and ignores the registrar. It only selects the inline engine on the
 * database helper singleton.
 */
#include "platform/plugins/sqlite_plugin.h"

#include "database/database_helper.h"
#include "platform/plugins/plugin_registry.h"

namespace kinlark {

void registerSqlitePlugin(PluginRegistrar &)
{
    DatabaseHelper::instance().chooseEngine(DatabaseEngine::Inline);
}

} // namespace kinlark
