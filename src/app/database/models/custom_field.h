#pragma once

#include "database/models/base_model.h"

#include <QStringList>

namespace kinlark {

// The kinds of custom field; a value's name is its stored text.
enum class CustomFieldType { text, number, date, dropdown };

QString storedName(CustomFieldType type);
// The stored text compared case-sensitively with the names; anything else reads as text.
CustomFieldType customFieldTypeFromStored(const Value &stored);

// A custom field definition of a breed.
struct CustomField : BaseModel
{
    OptionalId id;
    Id breedId = 0;
    QString fieldName;
    CustomFieldType fieldType = CustomFieldType::text;
    std::optional<QStringList> dropdownOptions;
    bool includeInPedigree = false;
    std::int64_t displayOrder = 0;

    static CustomField fromMap(const Row &row);

    QString tableName() const override { return QStringLiteral("CustomFields"); }
    OptionalId recordId() const override { return id; }
    Row toMap() const override;
};

} // namespace kinlark
