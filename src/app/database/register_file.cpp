#include "database/register_file.h"

#include "database/database_error.h"
#include "database/internal/database.h"
#include "platform/platform_services.h"

#include <QCoroFuture>
#include <QDir>

namespace kinlark {

QCoro::Task<QString> registerFilePath()
{
    auto folderLookup = PlatformServices::instance().documentsFolder().path();
    QString folder;
    try {
        folder = co_await folderLookup;
    } catch (const std::exception &error) {
        // The data layer lets one kind of error out.
        throw DatabaseError(errorText(error));
    }
    co_return QDir(folder).filePath(DatabaseHelper::fileName);
}

QCoro::Task<> closeForReplacement(DatabaseHelper &helper)
{
    std::shared_ptr<Database> database;
    try {
        auto connecting = helper.db();
        database = co_await connecting;
    } catch (const DatabaseError &) {
        // Nothing is open on a file that cannot be opened.
    }
    if (database) {
        // The jobs run in the order issued: once this one has run, every earlier one has.
        auto draining = database->run([](SQLite::Database &) { return 0; });
        try {
            co_await draining;
        } catch (const DatabaseError &) {
            // A connection that found damage refuses every job, this one too; it is still reached
            // in its turn, after every job issued before it.
        }
    }
    helper.close();
}

} // namespace kinlark
