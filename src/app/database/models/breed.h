#pragma once

#include "database/models/base_model.h"

#include <vector>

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

// The breeds of `rows`, sorted by name in code-unit order ("Zebu" before "angus").
std::vector<Breed> breedsSortedByName(const Rows &rows);

} // namespace kinlark
