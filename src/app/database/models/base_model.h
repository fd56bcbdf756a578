#pragma once

#include "database/models/value.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace kinlark {

using Id = std::int64_t;
using OptionalId = std::optional<Id>;

// Raised by fromMap for a row it cannot read; the message names the column.
class RecordError : public std::runtime_error
{
public:
    explicit RecordError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// What the data store needs of every record: its table, its id and its columns.
class BaseModel
{
public:
    virtual ~BaseModel() = default;

    virtual QString tableName() const = 0;
    virtual OptionalId recordId() const = 0;
    // Every column, nulls included, in INSERT order.
    virtual Row toMap() const = 0;
};

// Readers and writers shared by the models' fromMap and toMap.
namespace field {

OptionalId optionalInteger(const Row &row, QStringView column);
std::int64_t requiredInteger(const Row &row, QStringView column);
QString requiredText(const Row &row, QStringView column);
std::optional<QString> optionalText(const Row &row, QStringView column);

inline Value toValue(const OptionalId &id)
{
    return id ? Value(*id) : Value();
}
inline Value toValue(const std::optional<QString> &text)
{
    return text ? Value(*text) : Value();
}

} // namespace field

} // namespace kinlark
