/*
 * Gives each test its own documents folder, thumbnail cache and database file by swapping them
 * into the process-wide DatabaseHelper and PlatformServices. The constructor points both at the
 * temp dirs before opening the database and building the services; the destructor undoes this in
 * reverse. The query helpers block the test until their database job has finished.
 */
#include "support/test_environment.h"

#include "database/database_helper.h"
#include "database/internal/sql.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "services/app_services.h"

#include "support/await_task.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>

#include <SQLiteCpp/Database.h>

#include <stdexcept>
#include <string>

namespace kinlark::testing {

TestEnvironment::TestEnvironment()
    : _savedCacheHome(qEnvironmentVariableIsSet("XDG_CACHE_HOME") ? qgetenv("XDG_CACHE_HOME") : QByteArray())
{
    // Set before anything reads the cache location, so thumbnails land in this environment's temp
    // dir.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(_cache.path()));
    auto &services = PlatformServices::instance();
    // Closing first makes the next db() open a fresh connection in the new documents folder rather
    // than reuse one from an earlier environment.
    DatabaseHelper::instance().close();
    services.setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(_documents.path()));
    DatabaseHelper::instance().chooseEngine(DatabaseEngine::BackgroundWorker);
    // Opens the database now, so each test starts with the file already made.
    database();
    _services = std::make_unique<AppServices>(DatabaseHelper::instance());
}

TestEnvironment::~TestEnvironment()
{
    // The services go before the connection they were built on is closed.
    _services.reset();
    DatabaseHelper::instance().close();
    // An unset variable was saved as a null array, so it is unset again rather than left pointing
    // at the removed temp dir.
    if (_savedCacheHome.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", _savedCacheHome);
}

QString TestEnvironment::databasePath() const
{
    return QDir(_documents.path()).filePath(DatabaseHelper::fileName);
}

std::shared_ptr<Database> TestEnvironment::database()
{
    return awaitTask(DatabaseHelper::instance().db());
}

int TestEnvironment::exec(const QString &statement, const Values &arguments)
{
    return database()->execute(statement, arguments).result();
}

Rows TestEnvironment::query(const QString &statement, const Values &arguments)
{
    return database()->rawQuery(statement, arguments).result();
}

Id TestEnvironment::insert(const QString &statement, const Values &arguments)
{
    // One job, so that no other statement comes between the insert and the id.
    auto inserting = database()->run([statement, arguments](SQLite::Database &connection) {
        sql::execute(connection, statement, arguments);
        return Id(connection.getLastInsertRowid());
    });
    return inserting.result();
}

Animal TestEnvironment::storedAnimal(Id id)
{
    const Rows rows = query(QStringLiteral("SELECT * FROM Animals WHERE id = ?"), {id});
    if (rows.empty())
        throw std::runtime_error("no animal with id " + std::to_string(id));
    return Animal::fromMap(rows.front());
}

} // namespace kinlark::testing
