#include "support/test_environment.h"

#include "database/database_helper.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"

#include "support/await_task.h"

#include <QCoroFuture>
#include <QDir>

namespace kinlark::testing {

TestEnvironment::TestEnvironment()
{
    auto &services = PlatformServices::instance();
    DatabaseHelper::instance().close();
    services.setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(_documents.path()));
    DatabaseHelper::instance().chooseEngine(DatabaseEngine::BackgroundWorker);
    database();
}

TestEnvironment::~TestEnvironment()
{
    DatabaseHelper::instance().close();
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
