/*
 * Hands each plug-in a registrar bound to the shared services and the view, and refuses a second
 * registrar under a name already used.
 */
#include "platform/plugins/plugin_registry.h"

#include "platform/platform_services.h"

#include <stdexcept>

namespace kinlark {

PluginRegistrar::PluginRegistrar(QString pluginName, PlatformServices &services, QWidget *view)
    : _pluginName(std::move(pluginName)), _services(&services), _view(view)
{}

ViewPluginRegistry::ViewPluginRegistry(QWidget *view) : ViewPluginRegistry(view, PlatformServices::instance()) {}

ViewPluginRegistry::ViewPluginRegistry(QWidget *view, PlatformServices &services) : _view(view), _services(&services) {}

PluginRegistrar ViewPluginRegistry::registrarForPlugin(const QString &name)
{
    // Names are compared exactly, case included.
    if (_pluginNames.contains(name))
        throw std::logic_error("the plug-in \"" + name.toStdString() + "\" has already been registered");
    _pluginNames.append(name);
    return PluginRegistrar(name, *_services, _view);
}

} // namespace kinlark
