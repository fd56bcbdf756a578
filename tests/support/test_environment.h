#pragma once

#include "database/internal/database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kinlark::testing {

// A fresh documents folder in a temp dir, the background-worker database engine and an open
// "pedigree.db" made by the real code. Create one per test function (in init()).
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    QString documentsPath() const { return _documents.path(); }
    QString databasePath() const;
    // The open connection of DatabaseHelper (waits for it).
    std::shared_ptr<Database> database();

    // Runs one statement synchronously on the open connection.
    int exec(const QString &statement, const Values &arguments = {});
    Rows query(const QString &statement, const Values &arguments = {});

private:
    QTemporaryDir _documents;
};

} // namespace kinlark::testing
