#include "support/damaged_database.h"

#include <QFile>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <stdexcept>

namespace kinlark::testing {

void fillAnimals(const QString &path, int count)
{
    SQLite::Database connection(path.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(connection);
    SQLite::Statement insert(connection,
                             "INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId) "
                             "VALUES (?, 'f', '2021-03-04T00:00:00.000', 0, 0)");
    for (int index = 0; index < count; ++index) {
        insert.bind(1, "Animal " + std::to_string(index) + std::string(200, 'x'));
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

void overwriteAnimalsPage(const QString &path)
{
    qint64 pageSize = 0;
    qint64 rootPage = 0;
    {
        SQLite::Database connection(path.toStdString(), SQLite::OPEN_READONLY);
        pageSize = connection.execAndGet("PRAGMA page_size").getInt64();
        rootPage = connection.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'Animals'").getInt64();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek((rootPage - 1) * pageSize)
        || file.write(QByteArray(pageSize, '\x55')) != pageSize)
        throw std::runtime_error("cannot overwrite the page");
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
