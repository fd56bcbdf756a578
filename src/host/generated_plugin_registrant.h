#pragma once

namespace kinlark {
class PluginRegistry;
}

// Registers the native plug-ins with `registry`: file picker, file selector, printing, SQLite.
void RegisterGeneratedPlugins(kinlark::PluginRegistry *registry);
