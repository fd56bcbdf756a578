/*
 * Reads what a pedigree chart needs, turns the rows into typed animals and custom values, and
 * records a chart's pedigree path. Each public method wraps a lambda over a raw connection as one
 * job on the helper, so every query in a reading runs together on the database worker. readAll and
 * readPlannedLitterData collect ancestry rows first, then read the custom values of exactly those
 * ids and the settings. A pedigree path is written only when the stored row differs, and
 * AnimalChanges is told afterwards.
 */
#include "database/pedigree_store.h"

#include "database/animal_changes.h"
#include "database/database_helper.h"
#include "database/internal/animal_store_jobs.h"
#include "database/internal/pedigree_queries.h"
#include "database/internal/sql.h"
#include "database/internal/store_job.h"

#include <QCoroFuture>

#include <SQLiteCpp/Database.h>

#include <algorithm>

namespace kinlark {

namespace {

// Integers and reals become their decimal text (42 gives "42", 2.5 gives "2.5"). Null and blobs
// give no value.
std::optional<QString> textOf(const Value &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *number = std::get_if<std::int64_t>(&value))
        return QString::number(*number);
    if (const auto *real = std::get_if<double>(&value))
        return QString::number(*real);
    return std::nullopt;
}

std::optional<std::int64_t> integerOf(const Value &value)
{
    // An integer passes through. Text must parse as a whole integer: "42" gives 42, while "4.2" or
    // "" gives nothing. Reals always give nothing.
    if (const auto *number = std::get_if<std::int64_t>(&value))
        return *number;
    if (const auto *text = std::get_if<QString>(&value)) {
        bool ok = false;
        const qlonglong number = text->toLongLong(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// The custom values of the animals read and the first settings row, into `reading`.
void readValuesAndSettings(SQLite::Database &connection, const Values &ids, PedigreeReading &reading)
{
    // Custom values are read only for the ids the ancestry query returned.
    for (const Row &row : pedigree::fieldRows(connection, ids))
        reading.data.fields.push_back(pedigreeFieldValueFromRow(row));
    const Rows settings = sql::select(connection, QStringLiteral("BreederSettings"));
    // An empty settings table leaves reading.settings as it was default-constructed.
    if (!settings.empty())
        reading.settings = BreederSettings::fromMap(settings.front());
}

PedigreeReading readAll(SQLite::Database &connection, Id animalId)
{
    PedigreeReading reading;
    const Rows ancestry = pedigree::ancestryRows(connection, animalId);
    Values ids;
    for (const Row &row : ancestry) {
        reading.data.animals.push_back(pedigreeAnimalFromRow(row));
        // The ids stay as Values so they can be bound to the field query as they are.
        ids.push_back(row.value(u"id"));
    }
    readValuesAndSettings(connection, ids, reading);
    return reading;
}

PedigreeReading readPlannedLitterData(SQLite::Database &connection, Id sireId, Id damId)
{
    PedigreeReading reading;
    PedigreeAnimal subject;
    // The litter itself exists in no table; only its depth and parents are set here.
    subject.depth = 1;
    subject.sireId = sireId;
    subject.damId = damId;
    reading.data.animals.push_back(subject);
    Values ids;
    for (const Id parent : {sireId, damId}) {
        for (const Row &row : pedigree::ancestryRows(connection, parent)) {
            PedigreeAnimal animal = pedigreeAnimalFromRow(row);
            // Each row moves one generation deeper, so both parents' trees hang under the subject
            // at depth 1. An ancestor shared by sire and dam is added once per tree.
            ++animal.depth;
            reading.data.animals.push_back(std::move(animal));
            ids.push_back(row.value(u"id"));
        }
    }
    readValuesAndSettings(connection, ids, reading);
    return reading;
}

// Whether the animal's stored row already holds every value `record` would write: a chart made
// again for an animal nobody changed. Writing it anyway would cost a journal and the commit's syncs.
bool holdsAlready(SQLite::Database &connection, const Animal &record)
{
    // A record with no id has no stored row to compare with.
    if (!record.id)
        return false;
    const Rows stored = sql::select(connection, QStringLiteral("Animals"),
                                    QueryOptions{QStringLiteral("id = ?"), {*record.id}, {}, {}});
    // A missing row means there is nothing to compare, so the update runs as usual.
    if (stored.size() != 1)
        return false;
    const Row written = record.toMap();
    // Only the columns the record writes are compared; stored columns that toMap leaves out are
    // ignored.
    for (const auto &[column, value] : written.columns()) {
        const Value *held = stored.front().find(column);
        // Variant equality also compares the alternative, so a stored text "1" against a written
        // integer 1 counts as a change and forces the write.
        if (!held || *held != value)
            return false;
    }
    return true;
}

auto readingOf(Id animalId)
{
    // The id is captured by value because the lambda runs later, on the worker.
    return [animalId](SQLite::Database &connection) { return readAll(connection, animalId); };
}

auto recordingOf(Animal record)
{
    return [record = std::move(record)](SQLite::Database &connection) {
        // The check and the write run in the same job, so no other job can change the row between
        // them.
        if (!holdsAlready(connection, record))
            updateAnimalRecord(connection, record);
    };
}

} // namespace

PedigreeAnimal pedigreeAnimalFromRow(const Row &row)
{
    PedigreeAnimal animal;
    // A depth or id that is missing or unreadable becomes 0. The name, dates and paths stay
    // optional, and the sex becomes an empty string.
    animal.depth = int(integerOf(row.value(u"depth")).value_or(0));
    animal.id = integerOf(row.value(u"id")).value_or(0);
    animal.name = textOf(row.value(u"name"));
    animal.sex = textOf(row.value(u"sex")).value_or(QString());
    animal.sireId = integerOf(row.value(u"sireId")).value_or(0);
    animal.damId = integerOf(row.value(u"damId")).value_or(0);
    animal.dateOfBirth = textOf(row.value(u"dateOfBirth"));
    animal.photoPath = textOf(row.value(u"photoPath"));
    animal.pedigreePath = textOf(row.value(u"pedigreePath"));
    return animal;
}

PedigreeFieldValue pedigreeFieldValueFromRow(const Row &row)
{
    PedigreeFieldValue value;
    value.animalId = integerOf(row.value(u"animalId")).value_or(0);
    value.fieldName = textOf(row.value(u"fieldName")).value_or(QString());
    // Only 1 counts as included, whether stored as the integer 1 or the text "1". Values such as 2
    // or "yes" read as false.
    value.includeInPedigree = integerOf(row.value(u"includeInPedigree")) == 1;
    value.value = textOf(row.value(u"value")).value_or(QString());
    return value;
}

QCoro::Task<PedigreeReading> PedigreeStore::read(Id animalId)
{
    return store::read(_helper, readingOf(animalId));
}

QCoro::Task<QFuture<PedigreeReading>> PedigreeStore::startRead(Id animalId)
{
    return store::startRead(_helper, readingOf(animalId));
}

QCoro::Task<PedigreeReading> PedigreeStore::readPlannedLitter(Id sireId, Id damId)
{
    return store::read(_helper, [sireId, damId](SQLite::Database &connection) {
        return readPlannedLitterData(connection, sireId, damId);
    });
}

QCoro::Task<> PedigreeStore::recordPedigreePath(Animal record)
{
    // The id and the changes pointer are copied before the record is moved into the job and before
    // the suspension, after which the store is not touched.
    const Id id = record.id.value_or(0);
    const QPointer<AnimalChanges> changes = _changes;
    auto writing = store::write(_helper, recordingOf(std::move(record)));
    co_await writing;
    // The announcement comes only after the job has finished, even when holdsAlready skipped the
    // write. A failed job throws at the co_await, so nothing is announced. The QPointer is null if
    // AnimalChanges was destroyed meanwhile.
    if (changes)
        changes->announce({id});
}

} // namespace kinlark
