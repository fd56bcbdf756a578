#include "database/register_store.h"

#include "database/database_helper.h"
#include "database/internal/animal_reader.h"
#include "database/internal/sql.h"
#include "database/internal/store_job.h"

#include <QCoroFuture>

namespace kinlark {

namespace {

// Enough to say why without turning one brief message into a report.
constexpr qsizetype reasonsKept = 3;

RegisterLoad readAllAnimals(SQLite::Database &connection)
{
    RegisterLoad load;
    // Room for every row at once: growing step by step would move a large register several times
    // and touch twice its memory.
    const Rows count = sql::query(connection, QStringLiteral("SELECT count(*) AS count FROM Animals"));
    if (const auto *counted = std::get_if<std::int64_t>(count.empty() ? nullptr : count.front().find(u"count")))
        load.animals.reserve(std::size_t(std::max<std::int64_t>(*counted, 0)));
    AnimalRows rows(connection);
    while (rows.next()) {
        try {
            load.animals.push_back(rows.animal());
        } catch (const RecordError &error) {
            ++load.unreadableCount;
            const QString reason = QString::fromUtf8(error.what());
            if (load.unreadableReasons.size() < reasonsKept && !load.unreadableReasons.contains(reason))
                load.unreadableReasons.append(reason);
        }
    }
    return load;
}

std::optional<Animal> readAnimal(SQLite::Database &connection, Id id)
{
    const Rows rows =
        sql::select(connection, QStringLiteral("Animals"), QueryOptions{QStringLiteral("id = ?"), {id}, {}, {}});
    if (rows.empty())
        return std::nullopt;
    return Animal::fromMap(rows.front());
}

} // namespace

QCoro::Task<RegisterLoad> RegisterStore::loadAnimals()
{
    return store::read(_helper, &readAllAnimals);
}

QCoro::Task<std::optional<Animal>> RegisterStore::animal(Id id)
{
    return store::read(_helper, [id](SQLite::Database &connection) { return readAnimal(connection, id); });
}

} // namespace kinlark
