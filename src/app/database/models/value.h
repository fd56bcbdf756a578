#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace kinlark {

// One SQLite value as the store hands it over. Kinlark itself only writes null, integers and
// text; reals and blobs can only come from files written by other programs.
using Value = std::variant<std::monostate, std::int64_t, double, QString, QByteArray>;
using Values = std::vector<Value>;

inline bool isNull(const Value &value)
{
    return std::holds_alternative<std::monostate>(value);
}

// A short readable name of a value's kind, for error messages.
QString kindName(const Value &value);

// One row: (column name, value) pairs in column order. The order is part of the contract:
// a model's toMap() order is the INSERT column order.
class Row
{
public:
    using Column = std::pair<QString, Value>;

    Row() = default;
    Row(std::initializer_list<Column> columns) : _columns(columns) {}

    void append(QString name, Value value) { _columns.emplace_back(std::move(name), std::move(value)); }
    void reserve(qsizetype count) { _columns.reserve(std::size_t(count)); }
    const std::vector<Column> &columns() const { return _columns; }
    qsizetype size() const { return qsizetype(_columns.size()); }

    // The value of a column, or nullptr when the row has no such column.
    const Value *find(QStringView name) const;
    // The value of a column; an absent column reads as null.
    Value value(QStringView name) const;

    friend bool operator==(const Row &, const Row &) = default;

private:
    std::vector<Column> _columns;
};

using Rows = std::vector<Row>;

} // namespace kinlark
