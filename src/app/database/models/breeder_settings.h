#pragma once

#include "database/models/base_model.h"

namespace kinlark {

// The breeder's name and contact details that head every pedigree.
struct BreederSettings : BaseModel
{
    OptionalId id;
    QString breederName;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> address;
    std::optional<QString> website;

    static BreederSettings fromMap(const Row &row);

    QString tableName() const override { return QStringLiteral("BreederSettings"); }
    OptionalId recordId() const override { return id; }
    Row toMap() const override;
};

} // namespace kinlark
