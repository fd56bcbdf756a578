#pragma once

#include "database/database_damage.h"
#include "database/database_error.h"
#include "database/internal/sql.h"
#include "database/internal/sql_executor.h"
#include "database/models/value.h"

#include <SQLiteCpp/Exception.h>

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>
#include <type_traits>

namespace SQLite {
class Database;
}

namespace kinlark {

// BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless committed.
class WriteTransaction
{
public:
    explicit WriteTransaction(SQLite::Database &connection);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    void commit();

private:
    SQLite::Database &_connection;
    bool _finished = false;
};

// One open SQLite connection. Every statement is carried out by the connection's executor (the
// database worker) in the order issued; results and errors come back through QFutures, errors as
// DatabaseError carrying SQLite's own message and extended result code. Once any statement, a
// read as much as a write, finds the file damaged (or the background check does), every further
// job is refused: a damaged file gets no more writes.
class Database
{
public:
    Database(QString path, std::shared_ptr<SQLite::Database> connection, std::shared_ptr<SqlExecutor> executor,
             bool foundEmpty = false);
    ~Database();

    QString path() const { return _path; }
    // Whether the file was there but held nothing (zero bytes) when it was opened, and got its
    // schema as a new file does.
    bool wasFoundEmpty() const { return _foundEmpty; }
    DatabaseDamage &damage() { return *_damage; }

    QFuture<Rows> rawQuery(QString statement, Values arguments = {});
    // Executes one statement; the result is the number of rows it changed.
    QFuture<int> execute(QString statement, Values arguments = {});

    QFuture<Rows> query(QString table, QueryOptions options = {});
    // Inserts one row with the row's columns in their order; the result is the new row id.
    QFuture<std::int64_t> insert(QString table, Row values, ConflictAlgorithm conflict = ConflictAlgorithm::None);
    // Sets every column of `values`; the result is the number of rows changed.
    QFuture<int> update(QString table, Row values, QString where, Values whereArgs);
    QFuture<int> remove(QString table, QString where, Values whereArgs);

    // Runs arbitrary work with the raw connection on the executor. Whatever it throws comes out as
    // DatabaseError; one that says the file is damaged stops every later job.
    template <typename Work>
    auto run(Work work)
    {
        return _executor->submit([connection = _connection, damage = _damage, work = std::move(work)]() mutable {
            damage->refuseWhenDamaged();
            try {
                return work(*connection);
            } catch (const DatabaseError &error) {
                damage->noteFailure(error.sqliteCode(), QString::fromUtf8(error.what()));
                throw;
            } catch (const SQLite::Exception &error) {
                const DatabaseError translated = sql::databaseError(error);
                damage->noteFailure(translated.sqliteCode(), QString::fromUtf8(translated.what()));
                throw translated;
            } catch (const std::exception &error) {
                // A row that is no record, for instance: the data layer lets one kind of error out.
                throw DatabaseError(std::string(error.what()));
            }
        });
    }

    // Runs `work` on the executor inside one write transaction (BEGIN IMMEDIATE ... COMMIT): either
    // every statement it carries out is kept, or, when it throws, none of them is.
    template <typename Work>
    auto transaction(Work work)
    {
        return run([work = std::move(work)](SQLite::Database &connection) mutable {
            WriteTransaction transaction(connection);
            if constexpr (std::is_void_v<decltype(work(connection))>) {
                work(connection);
                transaction.commit();
            } else {
                auto result = work(connection);
                transaction.commit();
                return result;
            }
        });
    }

private:
    QString _path;
    bool _foundEmpty;
    std::shared_ptr<SQLite::Database> _connection;
    std::shared_ptr<SqlExecutor> _executor;
    std::shared_ptr<DatabaseDamage> _damage = std::make_shared<DatabaseDamage>();
};

} // namespace kinlark
