/*
 * Reads and writes behind the animal form. Writes run as jobs on the database worker through
 * store::write, and reads through store::read or DatabaseHelper queries whose rows are turned into
 * models inside store::converting. saveAnimal hands its AnimalSave to saveInTransaction, which
 * updates the row (updateAnimalRecord) or inserts it, then writes the custom values. Only after
 * the job's result arrives is the id announced to AnimalChanges.
 */
#include "database/animal_store.h"

#include "database/animal_changes.h"
#include "database/breed_store.h"
#include "database/database_helper.h"
#include "database/internal/animal_store_jobs.h"
#include "database/internal/sql.h"
#include "database/internal/store_job.h"

#include <QCoroFuture>

#include <SQLiteCpp/Database.h>

namespace kinlark {

namespace {

const QString animalsTable = QStringLiteral("Animals");
const QString valuesTable = QStringLiteral("CustomFieldValues");

// The stored breedId of the animal's row; none when there is no such row.
std::optional<Value> storedBreedId(SQLite::Database &connection, Id animalId)
{
    const Rows rows = sql::select(connection, animalsTable, QueryOptions{QStringLiteral("id = ?"), {animalId}, {}, {}});
    if (rows.empty())
        return std::nullopt;
    return rows.front().value(u"breedId");
}

// Each input is trimmed first: "  7 " is stored as "7", and an input of only spaces deletes that
// field's row for the animal. Non-empty values are inserted with ConflictAlgorithm::Replace, so a
// conflicting row is replaced instead of failing.
void writeCustomValues(SQLite::Database &connection, Id animalId, const std::vector<CustomValueInput> &inputs)
{
    for (const CustomValueInput &input : inputs) {
        const QString value = input.text.trimmed();
        if (value.isEmpty()) {
            sql::remove(connection, valuesTable, QStringLiteral("animalId = ? AND customFieldId = ?"),
                        {animalId, input.fieldId});
        } else {
            const Row row{{QStringLiteral("animalId"), animalId},
                          {QStringLiteral("customFieldId"), input.fieldId},
                          {QStringLiteral("value"), value}};
            sql::insert(connection, valuesTable, row, ConflictAlgorithm::Replace);
        }
    }
}

// With an id the row is updated and that id is returned; without one, the id comes from the
// insert. Custom values are written last, so a new animal's id is known. It also means
// updateAnimalRecord's breed-change deletion runs before the new values are written, not after,
// which would wipe them.
Id saveInTransaction(SQLite::Database &connection, const AnimalSave &save)
{
    Id animalId = 0;
    if (save.record.id) {
        updateAnimalRecord(connection, save.record);
        animalId = *save.record.id;
    } else {
        animalId = sql::insert(connection, animalsTable, save.record.toMap());
    }
    if (save.customValues)
        writeCustomValues(connection, animalId, *save.customValues);
    return animalId;
}

} // namespace

// The stored breedId must be read before the update, because afterwards it would equal the
// record's own. Example: stored breedId 3, record breedId 5, so every CustomFieldValues row of the
// animal is deleted. A missing row gives no breedBefore and deletes nothing.
void updateAnimalRecord(SQLite::Database &connection, const Animal &record)
{
    const Value id = field::toValue(record.id);
    const std::optional<Value> breedBefore = record.id ? storedBreedId(connection, *record.id) : std::nullopt;
    // A null id matches no row, as SQL's "id = NULL" never holds.
    sql::update(connection, animalsTable, record.toMap(), QStringLiteral("id = ?"), {id});
    if (breedBefore && *breedBefore != field::toValue(record.breedId))
        sql::remove(connection, valuesTable, QStringLiteral("animalId = ?"), {id});
}

QCoro::Task<Id> AnimalStore::saveAnimal(AnimalSave save)
{
    // Copied before the first suspension, because the store itself may be gone once the job
    // resumes.
    const QPointer<AnimalChanges> changes = _changes;
    auto saving = store::write(_helper, [save = std::move(save)](SQLite::Database &connection) {
        return saveInTransaction(connection, save);
    });
    const Id id = co_await saving;
    // Null once the AnimalChanges object is destroyed; the write stands, but no one hears of it.
    if (changes)
        changes->announce({id});
    co_return id;
}

QCoro::Task<std::vector<Animal>> AnimalStore::searchParents(QString text, QString sex)
{
    auto searching = _helper.searchAnimals(text, sex);
    const Rows rows = co_await searching;
    std::vector<Animal> animals = store::converting([&rows] {
        std::vector<Animal> found;
        found.reserve(rows.size());
        for (const Row &row : rows)
            found.push_back(Animal::fromMap(row));
        return found;
    });
    co_return animals;
}

QCoro::Task<std::optional<QString>> AnimalStore::parentName(Id id)
{
    auto reading = _helper.queryById(id);
    const Rows rows = co_await reading;
    std::optional<QString> name = store::converting([&rows, id]() -> std::optional<QString> {
        for (const Row &row : rows) {
            // Rows whose id differs from `id` are skipped; with no match the result is none.
            if (row.value(u"id") == Value(id))
                return field::requiredText(row, u"name");
        }
        return std::nullopt;
    });
    co_return name;
}

QCoro::Task<std::vector<Breed>> AnimalStore::breeds()
{
    // A temporary BreedStore is enough, since its task is returned directly.
    return BreedStore(_helper).breeds();
}

QCoro::Task<BreedFieldValues> AnimalStore::breedFieldValues(Id breedId, OptionalId animalId)
{
    return store::read(_helper, [breedId, animalId](SQLite::Database &connection) {
        BreedFieldValues result;
        const Rows fieldRows =
            sql::select(connection, QStringLiteral("CustomFields"),
                        QueryOptions{QStringLiteral("breedId = ?"), {breedId}, QStringLiteral("displayOrder ASC"), {}});
        for (const Row &row : fieldRows)
            result.fields.push_back(CustomField::fromMap(row));
        // Without a stored animal only the breed's fields are returned, with an empty map.
        if (!animalId)
            return result;
        const Rows valueRows =
            sql::select(connection, valuesTable, QueryOptions{QStringLiteral("animalId = ?"), {*animalId}, {}, {}});
        for (const Row &row : valueRows) {
            const Value fieldId = row.value(u"customFieldId");
            const Value value = row.value(u"value");
            // Rows whose field id is not an integer or whose value is not text are skipped. Values
            // of fields outside `breedId` are kept too.
            if (std::holds_alternative<std::int64_t>(fieldId) && std::holds_alternative<QString>(value))
                result.values[std::get<std::int64_t>(fieldId)] = std::get<QString>(value);
        }
        return result;
    });
}

} // namespace kinlark
