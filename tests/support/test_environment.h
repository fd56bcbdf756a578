#pragma once

#include "database/internal/database.h"
#include "database/models/animal.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kinlark {
class AppServices;
}

namespace kinlark::testing {

// A fresh documents folder in a temp dir, the background-worker database engine and an open
// "pedigree.db" made by the real code, and a thumbnail cache of its own ($XDG_CACHE_HOME points
// into another temp dir while it lives), and the application's services of its own. Create one per
// test function (in init()); screens made with its services go before it.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    // The services screens and services under test are given; fresh for each environment.
    AppServices &services() { return *_services; }

    QString documentsPath() const { return _documents.path(); }
    QString databasePath() const;
    // The desktop's thumbnail cache as the program finds it ($XDG_CACHE_HOME/thumbnails).
    QString thumbnailsPath() const { return _cache.filePath(QStringLiteral("thumbnails")); }
    // The open connection of DatabaseHelper (waits for it).
    std::shared_ptr<Database> database();

    // Runs one statement synchronously on the open connection.
    int exec(const QString &statement, const Values &arguments = {});
    Rows query(const QString &statement, const Values &arguments = {});
    // Runs one INSERT and returns the id of the row it added.
    Id insert(const QString &statement, const Values &arguments = {});
    // The row `id` of Animals read as the program reads it; fails the test when there is none.
    Animal storedAnimal(Id id);

private:
    QTemporaryDir _documents;
    QTemporaryDir _cache;
    QByteArray _savedCacheHome;
    std::unique_ptr<AppServices> _services;
};

} // namespace kinlark::testing
