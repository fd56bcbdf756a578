/*
 * Registers each native plug-in under its own name. Each registrar is asked for separately before
 * the plug-in's own register function is called with it.
 */
#include "generated_plugin_registrant.h"

#include "platform/plugins/dialog_file_selector.h"
#include "platform/plugins/gallery_image_chooser.h"
#include "platform/plugins/plugin_registry.h"
#include "platform/plugins/sqlite_plugin.h"
#include "platform/plugins/system_print_service.h"

void RegisterGeneratedPlugins(kinlark::PluginRegistry *registry)
{
    using namespace kinlark;
    // The name passed here is the key the plug-in is known by in the registry.
    PluginRegistrar filePicker = registry->registrarForPlugin(QStringLiteral("file_picker"));
    registerFilePickerPlugin(filePicker);
    PluginRegistrar fileSelector = registry->registrarForPlugin(QStringLiteral("file_selector"));
    registerFileSelectorPlugin(fileSelector);
    PluginRegistrar printing = registry->registrarForPlugin(QStringLiteral("printing"));
    registerPrintingPlugin(printing);
    PluginRegistrar sqlite = registry->registrarForPlugin(QStringLiteral("sqlite"));
    registerSqlitePlugin(sqlite);
}
