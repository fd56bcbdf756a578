/*
 * Saves a litter in one write transaction. litterRefusal checks the request first, then
 * insertLitter adds one Animal row per offspring, sharing the litter's parents, birth date and
 * breed. saveLitter announces the new ids afterwards. A refused litter throws before any job is
 * queued.
 */
#include "database/litter_store.h"

#include "database/animal_changes.h"
#include "database/internal/sql.h"
#include "database/internal/store_job.h"
#include "database/models/animal.h"

#include <QSet>

namespace kinlark {

namespace {

std::vector<Id> insertLitter(SQLite::Database &connection, const LitterSave &litter)
{
    std::vector<Id> ids;
    ids.reserve(litter.offspring.size());
    // One Animal is reused; only name and sex change per offspring, and ids come back in offspring
    // order.
    Animal animal;
    animal.sireId = litter.sireId;
    animal.damId = litter.damId;
    animal.dateOfBirth = litter.dateOfBirth;
    animal.breedId = litter.breedId;
    for (const LitterOffspring &offspring : litter.offspring) {
        animal.name = offspring.name;
        animal.sex = offspring.sex;
        ids.push_back(sql::insert(connection, animal.tableName(), animal.toMap()));
    }
    return ids;
}

} // namespace

QString litterRefusal(const LitterSave &litter)
{
    if (litter.offspring.empty())
        return QStringLiteral("A litter needs at least one offspring");
    // A sire of 0 skips this check, so two zero parents pass.
    if (litter.sireId != 0 && litter.sireId == litter.damId)
        return QStringLiteral("The same animal cannot be sire and dam");
    QSet<QString> names;
    for (const LitterOffspring &offspring : litter.offspring) {
        if (offspring.name.isEmpty())
            return QStringLiteral("Name is required");
        if (names.contains(offspring.name))
            return QStringLiteral("Two offspring are named ") + offspring.name;
        names.insert(offspring.name);
        if (offspring.sex != u"m" && offspring.sex != u"f" && offspring.sex != u"u")
            return QStringLiteral("Unknown sex code: ") + offspring.sex;
    }
    return {};
}

QCoro::Task<std::vector<Id>> LitterStore::saveLitter(LitterSave litter)
{
    const QString refusal = litterRefusal(litter);
    if (!refusal.isEmpty())
        throw DatabaseError(refusal);
    // Captured before suspending and checked afterwards, so the announcement is skipped if the
    // changes object was destroyed meanwhile.
    const QPointer<AnimalChanges> changes = _changes;
    auto saving = store::write(_helper, [litter = std::move(litter)](SQLite::Database &connection) {
        return insertLitter(connection, litter);
    });
    std::vector<Id> ids = co_await saving;
    if (changes)
        changes->announce(QList<Id>(ids.begin(), ids.end()));
    co_return ids;
}

} // namespace kinlark
