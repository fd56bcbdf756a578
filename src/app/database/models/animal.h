#pragma once

#include "database/models/base_model.h"
#include "database/models/local_date_time.h"
#include "database/models/sex.h"

namespace kinlark {

// A row of Animals. sireId and damId hold 0 when no parent is recorded.
struct Animal : BaseModel
{
    OptionalId id;
    QString name;
    OptionalId sireId;
    OptionalId damId;
    QString sex;
    LocalDateTime dateOfBirth;
    std::optional<QString> photoPath;
    std::optional<QString> pedigreePath;
    OptionalId breedId;

    static Animal fromMap(const Row &row);

    QString tableName() const override { return QStringLiteral("Animals"); }
    OptionalId recordId() const override { return id; }
    Row toMap() const override;
};

} // namespace kinlark
