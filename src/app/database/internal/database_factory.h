#pragma once

#include "database/internal/database.h"
#include "database/internal/sql_executor.h"

#include <QFuture>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace SQLite {
class Database;
}

namespace kinlark {

struct OpenOptions
{
    int version = 1;
    // Both run on the executor inside the opening transaction, given the raw connection.
    std::function<void(SQLite::Database &, int version)> onCreate;
    std::function<void(SQLite::Database &, int oldVersion, int newVersion)> onUpgrade;
};

// Opens SQLite files on one executor and hands out one shared connection per path.
class DatabaseFactory
{
public:
    explicit DatabaseFactory(std::shared_ptr<SqlExecutor> executor);

    // Opens (creating when missing) the file at `path`, then brings its user_version to
    // options.version within one exclusive transaction. Opening a path that is open, or being
    // opened, hands back the same connection. A failed open rolls back, closes and is forgotten,
    // so the next open tries again.
    QFuture<std::shared_ptr<Database>> openDatabase(const QString &path, OpenOptions options);

    // Forgets the shared connection of `path`; it closes when its last user lets go.
    void closeDatabase(const QString &path);

private:
    std::shared_ptr<SqlExecutor> _executor;
    std::recursive_mutex _mutex;
    QHash<QString, QFuture<std::shared_ptr<Database>>> _openDatabases;
};

} // namespace kinlark
