#include "database/internal/database_factory.h"

#include "database/database_error.h"
#include "database/internal/sql.h"

#include <QFile>
#include <QFileInfo>

#include <SQLiteCpp/Database.h>

namespace kinlark {

namespace {

int userVersion(SQLite::Database &connection)
{
    const Rows rows = sql::query(connection, QStringLiteral("PRAGMA user_version"));
    if (rows.empty() || rows.front().columns().empty())
        return 0;
    const Value &value = rows.front().columns().front().second;
    return std::holds_alternative<std::int64_t>(value) ? int(std::get<std::int64_t>(value)) : 0;
}

// Another program reading the file for a moment must not make a write fail at once.
constexpr int busyTimeoutMilliseconds = 5000;

// A file of zero bytes holds nothing to protect (another tool may have left it, or a user
// created it): it gets the schema as a new file does. SQLite reads it as an empty database.
bool isZeroByteFile(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() && file.isFile() && file.size() == 0;
}

// A newer program's file is left as it is: writing this version's schema number into it would
// make it unreadable to the program that wrote it.
void refuseNewerVersion(int stored, const OpenOptions &options)
{
    if (stored > options.version)
        throw DatabaseError(QStringLiteral("the file was written by a newer version of Kinlark (database version %1; "
                                           "this version reads version %2)")
                                .arg(stored)
                                .arg(options.version)
                                .toStdString());
}

void migrate(SQLite::Database &connection, const OpenOptions &options)
{
    sql::execute(connection, QStringLiteral("BEGIN EXCLUSIVE"));
    try {
        const int stored = userVersion(connection);
        refuseNewerVersion(stored, options);
        if (stored == 0) {
            if (options.onCreate)
                options.onCreate(connection, options.version);
        } else if (stored < options.version) {
            if (options.onUpgrade)
                options.onUpgrade(connection, stored, options.version);
        }
        if (stored != options.version)
            sql::execute(connection, QStringLiteral("PRAGMA user_version = ") + QString::number(options.version));
        sql::execute(connection, QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            sql::execute(connection, QStringLiteral("ROLLBACK"));
        } catch (const DatabaseError &) {
            // SQLite may already have rolled back on its own.
        }
        throw;
    }
}

// A new file gets its schema under a name of its own and is renamed into place only when complete,
// so a failed or interrupted creation leaves no file behind.
void createFile(const QString &path, const OpenOptions &options)
{
    const QString creating = path + QStringLiteral(".creating");
    QFile::remove(creating);
    QFile::remove(creating + QStringLiteral("-journal"));
    try {
        SQLite::Database connection(creating.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        migrate(connection, options);
    } catch (const SQLite::Exception &error) {
        QFile::remove(creating);
        throw sql::databaseError(error);
    } catch (...) {
        QFile::remove(creating);
        throw;
    }
    // Another process may have created the file meanwhile; then that one is opened.
    if (!QFile::rename(creating, path))
        QFile::remove(creating);
}

std::shared_ptr<SQLite::Database> openConnection(const QString &path, const OpenOptions &options)
{
    if (!QFileInfo::exists(path))
        createFile(path, options);
    std::shared_ptr<SQLite::Database> connection;
    try {
        // Only the executor's one thread uses the connection, one job at a time, so SQLite need not
        // lock it around every call (a large read makes millions of them).
        connection = std::make_shared<SQLite::Database>(
            path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
        connection->setBusyTimeout(busyTimeoutMilliseconds);
    } catch (const SQLite::Exception &error) {
        throw sql::databaseError(error);
    }
    const int stored = userVersion(*connection);
    refuseNewerVersion(stored, options);
    if (stored != options.version)
        migrate(*connection, options);
    return connection;
}

} // namespace

DatabaseFactory::DatabaseFactory(std::shared_ptr<SqlExecutor> executor) : _executor(std::move(executor)) {}

QFuture<std::shared_ptr<Database>> DatabaseFactory::openDatabase(const QString &path, OpenOptions options)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    std::lock_guard lock(_mutex);
    if (auto open = _openDatabases.constFind(key); open != _openDatabases.cend())
        return *open;

    auto future = _executor->submit([this, key, options = std::move(options), executor = _executor]() {
        try {
            const bool foundEmpty = isZeroByteFile(key);
            return std::make_shared<Database>(key, openConnection(key, options), executor, foundEmpty);
        } catch (...) {
            std::lock_guard failedLock(_mutex);
            _openDatabases.remove(key);
            throw;
        }
    });
    // The lock is held until the future is recorded, so a failing worker forgets it only after
    // this. An inline executor has already finished; a failed inline open is not recorded.
    if (!future.isFinished() || future.resultCount() > 0)
        _openDatabases.insert(key, future);
    return future;
}

void DatabaseFactory::closeDatabase(const QString &path)
{
    std::lock_guard lock(_mutex);
    _openDatabases.remove(QFileInfo(path).absoluteFilePath());
}

} // namespace kinlark
