/*
 * Reads the whole register for CSV export and writes an import batch, each as one job on the
 * database worker. readRegister hands readContents to store::read, and importBatch hands
 * writeImportBatch to store::write, then announces to AnimalChanges once the awaited job has
 * finished. writeImportBatch writes new breeds, then new fields, then dropdown option changes,
 * then animals, and each step turns "added" references into ids by indexing the lists the earlier
 * steps filled. Animals whose parents are in the same batch are inserted with 0 in place of the
 * parent, and a second pass sets those parents once every animal has its id.
 */
#include "database/exchange_store.h"

#include "database/animal_changes.h"
#include "database/database_helper.h"
#include "database/internal/animal_reader.h"
#include "database/internal/exchange_store_jobs.h"
#include "database/internal/sql.h"
#include "database/internal/store_job.h"

#include <QCoroFuture>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace kinlark {

namespace {

// How many animals are written between two progress reports.
constexpr std::size_t progressStep = 1024;

// Takes the column's byte count, so the text is not cut short at an embedded zero byte.
QString columnText(const SQLite::Column &column)
{
    return QString::fromUtf8(column.getText(), column.getBytes());
}

// Only RecordError from building one animal is caught and counted; an error from stepping the
// statement still ends the whole read.
RegisterContents readContents(SQLite::Database &connection)
{
    RegisterContents contents;
    AnimalRows rows(connection);
    while (rows.next()) {
        try {
            contents.animals.push_back(rows.animal());
        } catch (const RecordError &) {
            ++contents.unreadableAnimals;
        }
    }
    contents.breeds = breedsSortedByName(sql::select(connection, QStringLiteral("Breeds")));
    // Fields of one breed stay together in display order, and the id breaks ties between equal
    // display orders.
    for (const Row &row :
         sql::select(connection, QStringLiteral("CustomFields"),
                     QueryOptions{{}, {}, QStringLiteral("breedId ASC, displayOrder ASC, id ASC"), {}}))
        contents.fields.push_back(CustomField::fromMap(row));
    // Rows whose animal or field id is not stored as an integer, or whose value is NULL, are
    // skipped here rather than read.
    SQLite::Statement values(connection,
                             "SELECT animalId, customFieldId, value FROM CustomFieldValues "
                             "WHERE typeof(animalId) = 'integer' AND typeof(customFieldId) = 'integer' "
                             "AND value IS NOT NULL");
    while (values.executeStep())
        contents.values.push_back(
            {values.getColumn(0).getInt64(), values.getColumn(1).getInt64(), columnText(values.getColumn(2))});
    return contents;
}

// The id a reference stands for, once the batch's own records have theirs; null for none.
Value idOf(const RecordRef &ref, const std::vector<Id> &added)
{
    // A stored reference carries the id itself, while an added one carries an index into `added`.
    // For example, {added, 1} after new breeds got ids 7 and 9 gives 9. An index past the end
    // makes at() throw.
    switch (ref.kind) {
    case RecordRef::Kind::none:
        return {};
    case RecordRef::Kind::stored:
        return ref.value;
    case RecordRef::Kind::added:
        return added.at(std::size_t(ref.value));
    }
    return {};
}

// A parent of the batch is written once every animal has its id; until then the column holds 0.
Value parentIdNow(const RecordRef &ref)
{
    // A parent that is "none" also gets 0, not NULL, and the second pass in writeAnimals writes 0
    // for it as well.
    return ref.kind == RecordRef::Kind::stored ? Value(ref.value) : Value(std::int64_t(0));
}

// Resetting and clearing the bindings lets one prepared statement be reused for every row. The id
// returned is the connection's last inserted rowid.
Id insertWith(SQLite::Database &connection, SQLite::Statement &statement, const Values &arguments)
{
    statement.reset();
    statement.clearBindings();
    sql::bind(statement, arguments);
    statement.exec();
    return connection.getLastInsertRowid();
}

void writeAnimals(SQLite::Database &connection, const ImportBatch &batch, ImportedIds &ids,
                  const ExchangeStore::Progress &progress)
{
    // pedigreePath is always written as NULL for imported animals.
    SQLite::Statement animal(connection,
                             "INSERT INTO \"Animals\" (\"name\", \"sex\", \"dateOfBirth\", \"sireId\", \"damId\", "
                             "\"photoPath\", \"pedigreePath\", \"breedId\") VALUES (?, ?, ?, ?, ?, ?, NULL, ?)");
    SQLite::Statement value(connection,
                            "INSERT INTO \"CustomFieldValues\" (\"animalId\", \"customFieldId\", "
                            "\"value\") VALUES (?, ?, ?)");
    ids.animals.reserve(batch.animals.size());
    for (const NewAnimal &record : batch.animals) {
        // The breed reference resolves against ids.breeds, which writeImportBatch fills before
        // calling this.
        const Id id =
            insertWith(connection, animal,
                       {record.name, record.sex, record.dateOfBirth.toIsoString(), parentIdNow(record.sire),
                        parentIdNow(record.dam), field::toValue(record.photoPath), idOf(record.breed, ids.breeds)});
        ids.animals.push_back(id);
        // Each value row points at the animal just inserted and at its field, resolved against
        // ids.fields.
        for (const NewAnimalValue &input : record.values)
            insertWith(connection, value, {id, idOf(input.field, ids.fields), input.value});
        // Reports come after 1024, 2048, … animals. With 2500 animals the reports are 1024, 2048
        // and then 2500 from the final report.
        if (progress && ids.animals.size() % progressStep == 0)
            progress(ids.animals.size());
    }
    SQLite::Statement parents(connection, "UPDATE \"Animals\" SET \"sireId\" = ?, \"damId\" = ? WHERE \"id\" = ?");
    for (std::size_t index = 0; index < batch.animals.size(); ++index) {
        const NewAnimal &record = batch.animals[index];
        // Rows whose parents are both stored or none already hold their final parent columns.
        if (record.sire.kind != RecordRef::Kind::added && record.dam.kind != RecordRef::Kind::added)
            continue;
        // Both columns are rewritten, so a parent that is not from the batch is written again with
        // the same value it got at insert.
        const auto parentId = [&ids](const RecordRef &ref) {
            return ref.kind == RecordRef::Kind::none ? Value(std::int64_t(0)) : idOf(ref, ids.animals);
        };
        parents.reset();
        parents.clearBindings();
        // For example, record 3 with sire {added, 0} and dam {stored, 42} gets sireId =
        // ids.animals[0] and damId = 42 on the row ids.animals[3].
        sql::bind(parents, {parentId(record.sire), parentId(record.dam), ids.animals[index]});
        parents.exec();
    }
    // This closing report can repeat the last count: with 2048 animals, 2048 is reported twice.
    if (progress)
        progress(ids.animals.size());
}

} // namespace

// The order matters. Breeds come first because new fields refer to them, fields come before
// animals because values refer to them, and animals come last.
ImportedIds writeImportBatch(SQLite::Database &connection, const ImportBatch &batch,
                             const ExchangeStore::Progress &progress)
{
    ImportedIds ids;
    for (const QString &name : batch.newBreeds) {
        Breed breed;
        breed.name = name;
        ids.breeds.push_back(sql::insert(connection, breed.tableName(), breed.toMap()));
    }
    for (const NewCustomField &added : batch.newFields) {
        CustomField field;
        // A new field's breed must resolve to an id. A "none" reference gives an empty Value, and
        // std::get then throws.
        field.breedId = std::get<std::int64_t>(idOf(added.breed, ids.breeds));
        field.fieldName = added.fieldName;
        field.fieldType = added.fieldType;
        field.dropdownOptions = added.dropdownOptions;
        field.includeInPedigree = added.includeInPedigree;
        field.displayOrder = added.displayOrder;
        ids.fields.push_back(sql::insert(connection, field.tableName(), field.toMap()));
    }
    // The options of an existing field are stored joined with '|' into its dropdownOptions column.
    for (const DropdownOptionsChange &change : batch.optionChanges) {
        sql::update(connection, QStringLiteral("CustomFields"),
                    Row{{QStringLiteral("dropdownOptions"), change.options.join(QLatin1Char('|'))}},
                    QStringLiteral("id = ?"), {change.fieldId});
    }
    writeAnimals(connection, batch, ids, progress);
    return ids;
}

QCoro::Task<RegisterContents> ExchangeStore::readRegister()
{
    return store::read(_helper, &readContents);
}

QCoro::Task<ImportedIds> ExchangeStore::importBatch(ImportBatch batch, Progress progress)
{
    // The pointer is copied before the first suspension. If the AnimalChanges object is destroyed
    // while the job runs, no announcement is made.
    const QPointer<AnimalChanges> changes = _changes;
    auto importing =
        store::write(_helper, [batch = std::move(batch), progress = std::move(progress)](SQLite::Database &connection) {
            return writeImportBatch(connection, batch, progress);
        });
    // If the job throws, the exception leaves here and nothing is announced.
    ImportedIds ids = co_await importing;
    // A bulk write: whatever keeps figures of the animals reads them all again.
    if (changes)
        changes->announce();
    co_return ids;
}

} // namespace kinlark
