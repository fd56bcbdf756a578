/*
 * Loads the whole register by first awaiting the shared database connection, then awaiting
 * readAllAnimals run on that connection.
 */
#include "pages/animal_register.h"

#include "database/animal_reader.h"
#include "database/database_helper.h"

#include <QCoroFuture>

namespace kinlark {

QCoro::Task<std::vector<Animal>> loadAllAnimals()
{
    auto connecting = DatabaseHelper::instance().db();
    auto database = co_await connecting;
    auto reading = database->run(&readAllAnimals);
    co_return co_await reading;
}

} // namespace kinlark
