#include "support/test_environment.h"

#include "database/database_factory.h"
#include "database/database_helper.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"

#include "support/await_task.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>

namespace kinlark::testing {

TestEnvironment::TestEnvironment()
    : _savedCacheHome(qEnvironmentVariableIsSet("XDG_CACHE_HOME") ? qgetenv("XDG_CACHE_HOME") : QByteArray())
{
    qputenv("XDG_CACHE_HOME", QFile::encodeName(_cache.path()));
    auto &services = PlatformServices::instance();
    DatabaseHelper::instance().close();
    services.setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(_documents.path()));
    DatabaseHelper::instance().setDatabaseFactory(
        std::make_shared<DatabaseFactory>(std::make_shared<WorkerExecutor>()));
    database();
}

TestEnvironment::~TestEnvironment()
{
    DatabaseHelper::instance().close();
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

} // namespace kinlark::testing
