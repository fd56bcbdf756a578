/*
 * Gives lazy, shared access to the application's one Database and record helpers on top of it.
 * db() opens it once through initDb and caches it. initDb locates the file with registerFilePath
 * and opens it through the factory that chooseEngine sets, with the schema creation callbacks.
 * Each helper awaits db() and then one future from Database's builders. close() closes the file
 * and drops the cache, so the next db() opens it anew.
 */
#include "database/database_helper.h"

#include "async/taken_result.h"
#include "database/database_error.h"
#include "database/internal/database.h"
#include "database/internal/database_factory.h"
#include "database/internal/sql.h"
#include "database/register_file.h"

#include <QCoroFuture>

#include <SQLiteCpp/Database.h>

namespace kinlark {

namespace {

// Five tables. The unique pair (animalId, customFieldId) allows one value per animal and field,
// and a repeated breed name fails the UNIQUE constraint.
const char *const createStatements[] = {
    "CREATE TABLE IF NOT EXISTS Animals (id INTEGER PRIMARY KEY, name NVARCHAR(300) NOT NULL, "
    "sex CHAR(1) NOT NULL, dateOfBirth DATE NOT NULL, sireId BIGINT NOT NULL, damId BIGINT NOT NULL, "
    "photoPath TEXT, pedigreePath TEXT, breedId INTEGER)",
    "CREATE TABLE IF NOT EXISTS BreederSettings (id INTEGER PRIMARY KEY, breederName NVARCHAR(300) NOT NULL, "
    "email NVARCHAR(200), phone NVARCHAR(50), address NVARCHAR(500), website NVARCHAR(300))",
    "CREATE TABLE IF NOT EXISTS Breeds (id INTEGER PRIMARY KEY, name NVARCHAR(300) NOT NULL UNIQUE, "
    "description TEXT)",
    "CREATE TABLE IF NOT EXISTS CustomFields (id INTEGER PRIMARY KEY, breedId INTEGER NOT NULL, "
    "fieldName NVARCHAR(200) NOT NULL, fieldType NVARCHAR(50) NOT NULL, dropdownOptions TEXT, "
    "includeInPedigree INTEGER NOT NULL DEFAULT 0, displayOrder INTEGER NOT NULL DEFAULT 0, "
    "FOREIGN KEY (breedId) REFERENCES Breeds(id) ON DELETE CASCADE)",
    "CREATE TABLE IF NOT EXISTS CustomFieldValues (id INTEGER PRIMARY KEY, animalId INTEGER NOT NULL, "
    "customFieldId INTEGER NOT NULL, value TEXT, "
    "FOREIGN KEY (animalId) REFERENCES Animals(id) ON DELETE CASCADE, "
    "FOREIGN KEY (customFieldId) REFERENCES CustomFields(id) ON DELETE CASCADE, "
    "UNIQUE(animalId, customFieldId))",
};

void onCreate(SQLite::Database &connection, int /*version*/)
{
    // Runs in array order. IF NOT EXISTS makes a repeated run leave existing tables untouched.
    for (const char *statement : createStatements)
        sql::execute(connection, QString::fromLatin1(statement));
}

void onUpgrade(SQLite::Database &, int /*oldVersion*/, int /*newVersion*/) {}

} // namespace

DatabaseHelper &DatabaseHelper::instance()
{
    static DatabaseHelper helper;
    return helper;
}

QCoro::Task<std::shared_ptr<Database>> DatabaseHelper::db()
{
    if (_database) {
        // QCoro 0.8 moves from the expression of co_return, so never name the member there.
        std::shared_ptr<Database> database = _database;
        co_return database;
    }
    auto opening = initDb();
    auto database = co_await opening;
    // The cache is filled only after opening has finished.
    _database = database;
    co_return database;
}

QCoro::Task<std::shared_ptr<Database>> DatabaseHelper::initDb()
{
    auto locating = registerFilePath();
    const QString path = co_await locating;
    auto opening = databaseFactory().openDatabase(path, OpenOptions{schemaVersion, onCreate, onUpgrade});
    co_return co_await opening;
}

QCoro::Task<Rows> DatabaseHelper::queryAllRecords(QString table)
{
    auto connecting = db();
    auto database = co_await connecting;
    // Reads every row of the given table with no filter or order.
    auto rows = takeResult(database->query(table));
    co_return co_await rows;
}

QCoro::Task<Rows> DatabaseHelper::queryById(Id id)
{
    auto connecting = db();
    auto database = co_await connecting;
    // Always reads the Animals table. Because id is the primary key, at most one row comes back.
    auto rows = database->query(QStringLiteral("Animals"), QueryOptions{QStringLiteral("id = ?"), {id}, {}, {}});
    co_return co_await rows;
}

QCoro::Task<Id> DatabaseHelper::insertRecord(const BaseModel &model)
{
    // The model supplies its table and column map. updateRecord also uses the model's id, so a
    // model without an id updates no row.
    return insertRow(model.tableName(), model.toMap());
}

QCoro::Task<int> DatabaseHelper::updateRecord(const BaseModel &model)
{
    return updateRow(model.tableName(), model.toMap(), model.recordId());
}

QCoro::Task<Id> DatabaseHelper::insertRow(QString table, Row values)
{
    auto connecting = db();
    auto database = co_await connecting;
    auto inserting = database->insert(table, values);
    co_return co_await inserting;
}

QCoro::Task<int> DatabaseHelper::updateRow(QString table, Row values, OptionalId id)
{
    auto connecting = db();
    auto database = co_await connecting;
    // A null id matches no row, as SQL's "id = NULL" never holds.
    auto updating = database->update(table, values, QStringLiteral("id = ?"), {id ? Value(*id) : Value()});
    co_return co_await updating;
}

QCoro::Task<int> DatabaseHelper::deleteRecord(QString table, Id id)
{
    auto connecting = db();
    auto database = co_await connecting;
    auto deleting = database->remove(table, QStringLiteral("id = ?"), {id});
    co_return co_await deleting;
}

QCoro::Task<Rows> DatabaseHelper::searchAnimals(QString name, QString sex)
{
    auto connecting = db();
    auto database = co_await connecting;
    // Matches names containing `name`, with an exact sex, sorted by name and capped at 10 rows.
    // Example: "Bel" matches "Isabel" and "Bella".
    auto rows = database->query(QStringLiteral("Animals"),
                                QueryOptions{QStringLiteral("name LIKE ? AND sex = ?"),
                                             {QStringLiteral("%") + name + QStringLiteral("%"), sex},
                                             QStringLiteral("name ASC"),
                                             10});
    co_return co_await rows;
}

void DatabaseHelper::chooseEngine(DatabaseEngine engine)
{
    std::shared_ptr<SqlExecutor> executor;
    if (engine == DatabaseEngine::BackgroundWorker)
        executor = std::make_shared<WorkerExecutor>();
    else
        executor = std::make_shared<InlineExecutor>();
    // Until a factory is set, databaseFactory() throws, so db() fails with DatabaseError.
    setDatabaseFactory(std::make_shared<DatabaseFactory>(std::move(executor)));
}

DatabaseFactory &DatabaseHelper::databaseFactory()
{
    if (!_factory)
        throw DatabaseError(std::string("no database engine has been chosen"));
    return *_factory;
}

void DatabaseHelper::close()
{
    // The file is closed by its path, and the cached pointer is dropped whether or not one was
    // open.
    if (_database)
        databaseFactory().closeDatabase(_database->path());
    _database.reset();
}

} // namespace kinlark
