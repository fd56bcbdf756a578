#pragma once

#include "database/animal_changes.h"
#include "database/database_helper.h"
#include "database/models/local_date_time.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <vector>

namespace kinlark {

// One offspring row of a litter as entered: its name (stored as typed) and its sex code.
struct LitterOffspring
{
    QString name;
    QString sex;
};

// Everything one press of "Save Litter" writes.
struct LitterSave
{
    // 0 for an unknown parent.
    Id sireId = 0;
    Id damId = 0;
    LocalDateTime dateOfBirth;
    OptionalId breedId;
    std::vector<LitterOffspring> offspring;
};

// Why a litter cannot be written as it stands, the first reason found; empty when it can: no
// offspring, an offspring without a name ("Name is required"), two offspring of one name ("Two
// offspring are named Bella": they could not be told apart), the same animal as sire and dam, or
// a sex code other than "m", "f" and "u".
QString litterRefusal(const LitterSave &litter);

// The write of a whole litter. One job on the database worker inside one transaction: either
// every offspring is inserted, or, when anything fails, none is.
class LitterStore
{
public:
    explicit LitterStore(AnimalChanges &changes, DatabaseHelper &helper = DatabaseHelper::instance())
        : _helper(helper), _changes(&changes)
    {}

    // Inserts one animal per offspring, in their order, each with the litter's sire, dam, date of
    // birth and breed and no photo or pedigree; returns their ids in the same order. A litter with
    // a refusal is not written: DatabaseError carries the refusal. After the commit the animals
    // written are announced as changed.
    QCoro::Task<std::vector<Id>> saveLitter(LitterSave litter);

private:
    DatabaseHelper &_helper;
    QPointer<AnimalChanges> _changes;
};

} // namespace kinlark
