#pragma once

#include "database/models/base_model.h"
#include "database/models/value.h"

#include <QCoroTask>

#include <cstdint>
#include <memory>

namespace kinlark {

class Database;
class DatabaseFactory;

// The engines that can open the file: SQLite on a worker thread of its own (the application's), or
// inline on the calling thread (the sqlite plug-in's).
enum class DatabaseEngine { BackgroundWorker, Inline };

// The one way every screen reaches "pedigree.db". It finds the file in the documents folder,
// opens it (creating the schema the first time) and offers the generic record operations.
// Errors are not caught here: they reach the calling screen as exceptions. The open connection
// is the data layer's own: outside it, `Database` is only a name, and the stores are the way in.
class DatabaseHelper
{
public:
    static DatabaseHelper &instance();

    static constexpr int schemaVersion = 1;
    static inline const QString fileName = QStringLiteral("pedigree.db");

    // The open connection; opens it on first use. A failed open stores nothing.
    QCoro::Task<std::shared_ptr<Database>> db();
    // Opens "pedigree.db" in the documents folder, creating the schema when the file is new.
    QCoro::Task<std::shared_ptr<Database>> initDb();

    QCoro::Task<Rows> queryAllRecords(QString table);
    QCoro::Task<Rows> queryById(Id id);
    QCoro::Task<Id> insertRecord(const BaseModel &model);
    QCoro::Task<int> updateRecord(const BaseModel &model);
    QCoro::Task<int> deleteRecord(QString table, Id id);
    // At most 10 animals of `sex` whose name is LIKE "%" + name + "%", by name.
    QCoro::Task<Rows> searchAnimals(QString name, QString sex);

    // The engine that opens the file: the background worker chosen by the application's entry,
    // the inline engine of the sqlite plug-in, or the one a test chooses.
    void chooseEngine(DatabaseEngine engine);
    void setDatabaseFactory(std::shared_ptr<DatabaseFactory> factory) { _factory = std::move(factory); }
    DatabaseFactory &databaseFactory();

    // Drops the stored connection so the next use opens the file again (tests switch folders).
    void close();

private:
    DatabaseHelper() = default;

    QCoro::Task<Id> insertRow(QString table, Row values);
    QCoro::Task<int> updateRow(QString table, Row values, OptionalId id);

    std::shared_ptr<DatabaseFactory> _factory;
    std::shared_ptr<Database> _database;
};

} // namespace kinlark
