/*
 * Reads and writes of breeds and their custom fields. Each write is one store::write job on the
 * database worker, and each read a store::read job or a DatabaseHelper query. saveRecord serves
 * both Breed and CustomField through BaseModel's table name, map and id. Deleting a breed or a
 * field removes or resets its dependent rows in code, before the row itself goes.
 */
#include "database/breed_store.h"

#include "database/database_helper.h"
#include "database/internal/sql.h"
#include "database/internal/store_job.h"

#include <QCoroFuture>

namespace kinlark {

namespace {

const QString breedsTable = QStringLiteral("Breeds");
const QString fieldsTable = QStringLiteral("CustomFields");
const QString valuesTable = QStringLiteral("CustomFieldValues");
const QString animalsTable = QStringLiteral("Animals");

// Inserts a record without id, updates the row of one with id; the record's id either way.
Id saveRecord(SQLite::Database &connection, const BaseModel &record)
{
    // Returns the record's own id after an update, even when no row has that id.
    if (!record.recordId())
        return sql::insert(connection, record.tableName(), record.toMap());
    sql::update(connection, record.tableName(), record.toMap(), QStringLiteral("id = ?"), {*record.recordId()});
    return *record.recordId();
}

// The schema's foreign keys are not enforced, so every dependant is removed or reset explicitly,
// in this order.
void deleteBreedWithDependants(SQLite::Database &connection, Id breedId)
{
    // The breed's animals are found first, since their breedId is cleared further down and they
    // could not be found by it afterwards.
    const Rows animals =
        sql::select(connection, animalsTable, QueryOptions{QStringLiteral("breedId = ?"), {breedId}, {}, {}});
    Values animalIds;
    for (const Row &animal : animals)
        animalIds.push_back(field::requiredInteger(animal, u"id"));
    // Skipped when no animal has the breed. With animals 4 and 9, two placeholders are bound and
    // all their custom values, of any field, are deleted.
    if (!animalIds.empty()) {
        sql::remove(connection, valuesTable,
                    QStringLiteral("animalId IN (") + sql::placeholders(qsizetype(animalIds.size())) + QLatin1Char(')'),
                    animalIds);
    }
    // The animals stay and are left with no breed (a null breedId).
    sql::update(connection, animalsTable, Row{{QStringLiteral("breedId"), Value()}}, QStringLiteral("breedId = ?"),
                {breedId});
    sql::remove(connection, fieldsTable, QStringLiteral("breedId = ?"), {breedId});
    sql::remove(connection, breedsTable, QStringLiteral("id = ?"), {breedId});
}

void deleteFieldWithValues(SQLite::Database &connection, Id fieldId)
{
    // Values go before their field, so none is left pointing at a removed field id.
    sql::remove(connection, valuesTable, QStringLiteral("customFieldId = ?"), {fieldId});
    sql::remove(connection, fieldsTable, QStringLiteral("id = ?"), {fieldId});
}

} // namespace

QCoro::Task<std::vector<Breed>> BreedStore::breeds()
{
    auto loading = _helper.queryAllRecords(breedsTable);
    const Rows rows = co_await loading;
    // Sorting is done by breedsSortedByName on the rows as read.
    std::vector<Breed> breeds = store::converting([&rows] { return breedsSortedByName(rows); });
    co_return breeds;
}

QCoro::Task<Id> BreedStore::saveBreed(Breed breed)
{
    return store::write(
        _helper, [breed = std::move(breed)](SQLite::Database &connection) { return saveRecord(connection, breed); });
}

QCoro::Task<> BreedStore::deleteBreed(Id breedId)
{
    return store::write(_helper,
                        [breedId](SQLite::Database &connection) { deleteBreedWithDependants(connection, breedId); });
}

QCoro::Task<std::vector<CustomField>> BreedStore::fields(Id breedId)
{
    // The breed's fields come back in displayOrder, the order the form shows them.
    return store::read(_helper, [breedId](SQLite::Database &connection) {
        const Rows rows =
            sql::select(connection, fieldsTable,
                        QueryOptions{QStringLiteral("breedId = ?"), {breedId}, QStringLiteral("displayOrder ASC"), {}});
        std::vector<CustomField> fields;
        fields.reserve(rows.size());
        for (const Row &row : rows)
            fields.push_back(CustomField::fromMap(row));
        return fields;
    });
}

QCoro::Task<Id> BreedStore::saveField(CustomField field)
{
    return store::write(
        _helper, [field = std::move(field)](SQLite::Database &connection) { return saveRecord(connection, field); });
}

QCoro::Task<> BreedStore::deleteField(Id fieldId)
{
    return store::write(_helper,
                        [fieldId](SQLite::Database &connection) { deleteFieldWithValues(connection, fieldId); });
}

} // namespace kinlark
