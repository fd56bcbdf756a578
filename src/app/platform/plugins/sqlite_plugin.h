#pragma once

namespace kinlark {

class PluginRegistrar;

// The SQLite plug-in: registers a database engine that runs SQLite inline on the calling thread.
// The application's entry replaces it with the background-worker engine.
void registerSqlitePlugin(PluginRegistrar &registrar);

} // namespace kinlark
