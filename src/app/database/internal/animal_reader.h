#pragma once

#include "database/models/animal.h"

#include <array>
#include <memory>

struct sqlite3_stmt;

namespace SQLite {
class Database;
}

namespace kinlark {

// The rows of Animals, in the order SQLite returns them, read straight from the statement's
// columns (no row of variants per record). Each animal equals Animal::fromMap's of the same row,
// and a row fromMap rejects raises the very same RecordError. SQLite's errors raise DatabaseError.
// Runs on the database worker.
class AnimalRows
{
public:
    explicit AnimalRows(SQLite::Database &connection);
    ~AnimalRows();

    // Steps to the next row; false after the last.
    bool next();
    // The current row as an animal.
    Animal animal() const;

private:
    struct StatementCloser
    {
        void operator()(sqlite3_stmt *statement) const;
    };

    SQLite::Database &_connection;
    std::unique_ptr<sqlite3_stmt, StatementCloser> _statement;
    // Where each field's column is in the result; -1 when absent.
    std::array<int, 9> _indexes;
};

} // namespace kinlark
