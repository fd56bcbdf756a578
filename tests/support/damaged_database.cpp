/*
 * Helpers that prepare a SQLite file for corruption tests. fillAnimals grows the Animals table
 * until it spans many pages. The two overwrite functions look a page of that table up through a
 * short read-only connection, close it, then write one repeated byte over that whole page in the
 * file itself. Each lookup ends before overwritePage opens the file, so no SQLite connection of
 * theirs is open while the page changes.
 */
#include "support/damaged_database.h"

#include <QFile>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <stdexcept>
#include <vector>

namespace kinlark::testing {

void fillAnimals(const QString &path, int count)
{
    SQLite::Database connection(path.toStdString(), SQLite::OPEN_READWRITE);
    // All inserts share one transaction committed at the end; if an insert throws, the
    // Transaction's destructor rolls back and the table gains no rows.
    SQLite::Transaction transaction(connection);
    SQLite::Statement insert(connection,
                             "INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId) "
                             "VALUES (?, 'f', '2021-03-04T00:00:00.000', 0, 0)");
    for (int index = 0; index < count; ++index) {
        // 200 padding characters per name make each row long, so a few hundred rows need many
        // pages; "Animal 7" plus padding is 208 bytes.
        insert.bind(1, "Animal " + std::to_string(index) + std::string(200, 'x'));
        insert.exec();
        // reset lets the same prepared statement run again with the next bound name.
        insert.reset();
    }
    transaction.commit();
}

namespace {

void overwritePage(const QString &path, qint64 pageSize, qint64 page)
{
    QFile file(path);
    // SQLite numbers pages from 1, so page p starts at byte (p - 1) * pageSize; page 2 of
    // 4096-byte pages starts at byte 4096.
    if (!file.open(QIODevice::ReadWrite) || !file.seek((page - 1) * pageSize)
        || file.write(QByteArray(pageSize, '\x55')) != pageSize)
        throw std::runtime_error("cannot overwrite the page");
}

} // namespace

void overwriteAnimalsPage(const QString &path)
{
    qint64 pageSize = 0;
    qint64 rootPage = 0;
    {
        SQLite::Database connection(path.toStdString(), SQLite::OPEN_READONLY);
        pageSize = connection.execAndGet("PRAGMA page_size").getInt64();
        rootPage = connection.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'Animals'").getInt64();
    }
    overwritePage(path, pageSize, rootPage);
}

void overwriteAnimalsLeafPage(const QString &path)
{
    qint64 pageSize = 0;
    qint64 leafPage = 0;
    {
        SQLite::Database connection(path.toStdString(), SQLite::OPEN_READONLY);
        pageSize = connection.execAndGet("PRAGMA page_size").getInt64();
        // The table's leaves in key order (dbstat's path); the middle one holds neither the
        // first rows nor the last, where a new row goes.
        SQLite::Statement leaves(connection,
                                 "SELECT pageno FROM dbstat WHERE name = 'Animals' AND pagetype = 'leaf' "
                                 "ORDER BY path");
        std::vector<qint64> pages;
        while (leaves.executeStep())
            pages.push_back(leaves.getColumn(0).getInt64());
        if (pages.size() < 3)
            throw std::runtime_error("the Animals table has too few pages");
        // With five leaves, index 2 is picked: the third, with two leaves on each side.
        leafPage = pages[pages.size() / 2];
    }
    overwritePage(path, pageSize, leafPage);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Breed saanen()
{
    Breed breed;
    breed.name = QStringLiteral("Saanen");
    return breed;
}

} // namespace kinlark::testing
