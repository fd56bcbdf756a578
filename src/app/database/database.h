#pragma once

#include "database/database_damage.h"
#include "database/database_error.h"
#include "database/models/value.h"
#include "database/sql.h"
#include "database/sql_executor.h"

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
// DatabaseError carrying SQLite's own message. Once SQLite reports the file damaged (or the
// background check finds damage), every further job is refused: a damaged file gets no more writes.
class Database
{
public:
    Database(QString path, std::shared_ptr<SQLite::Database> connection, std::shared_ptr<SqlExecutor> executor);
    ~Database();

    QString path() const { return _path; }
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

    // Runs arbitrary work with the raw connection on the executor.
    template <typename Work>
    auto run(Work work)
    {
        return _executor->submit([connection = _connection, damage = _damage, work = std::move(work)]() mutable {
            damage->refuseWhenDamaged();
            try {
                return work(*connection);
            } catch (const SQLite::Exception &error) {
                damage->noteFailure(error.getErrorCode(), QString::fromUtf8(error.what()));
                throw;
            } catch (const DatabaseError &error) {
                damage->noteFailure(error.sqliteCode(), QString::fromUtf8(error.what()));
                throw;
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
    std::shared_ptr<SQLite::Database> _connection;
    std::shared_ptr<SqlExecutor> _executor;
    std::shared_ptr<DatabaseDamage> _damage = std::make_shared<DatabaseDamage>();
};

} // namespace kinlark
