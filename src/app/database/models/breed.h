#pragma once

#include "database/models/base_model.h"

namespace kinlark {

struct Breed : BaseModel
{
    OptionalId id;
    QString name;
    std::optional<QString> description;

    static Breed fromMap(const Row &row);

    QString tableName() const override { return QStringLiteral("Breeds"); }
    OptionalId recordId() const override { return id; }
    Row toMap() const override;
};

} // namespace kinlark
