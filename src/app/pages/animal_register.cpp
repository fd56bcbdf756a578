#include "pages/animal_register.h"

#include "database/database_helper.h"
#include "database/sql.h"

#include <QCoroFuture>

namespace kinlark {

namespace {

std::vector<Animal> readAllAnimals(SQLite::Database &connection)
{
    std::vector<Animal> animals;
    sql::forEachRow(connection, QStringLiteral("SELECT * FROM Animals"), {},
                    [&animals](Row &&row) { animals.push_back(Animal::fromMap(row)); });
    return animals;
}

} // namespace

QCoro::Task<std::vector<Animal>> loadAllAnimals()
{
    auto connecting = DatabaseHelper::instance().db();
    auto database = co_await connecting;
    auto reading = database->run(&readAllAnimals);
    co_return co_await reading;
}

} // namespace kinlark
