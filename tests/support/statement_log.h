#pragma once

#include "database/internal/database.h"

#include <QStringList>

#include <memory>
#include <mutex>

namespace kinlark::testing {

// Records the text of every statement the connection starts (with its "?" placeholders, as
// written by the code), from construction until destruction. Statements run by triggers are left out.
class StatementLog
{
public:
    explicit StatementLog(std::shared_ptr<Database> database);
    ~StatementLog();

    QStringList statements() const;
    void clear();

private:
    static int record(unsigned type, void *context, void *statement, void *text);

    std::shared_ptr<Database> _database;
    mutable std::mutex _mutex;
    QStringList _statements;
};

} // namespace kinlark::testing
