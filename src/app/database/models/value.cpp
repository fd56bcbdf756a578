/*
 * Names a Value's kind for messages and finds a Row's columns by name, scanning them in column
 * order.
 */
#include "database/models/value.h"

namespace kinlark {

QString kindName(const Value &value)
{
    // Indices follow the order of Value's alternatives: 0 null, 1 integer, 2 real, 3 text, 4 blob.
    switch (value.index()) {
    case 0:
        return QStringLiteral("null");
    case 1:
        return QStringLiteral("integer");
    case 2:
        return QStringLiteral("real");
    case 3:
        return QStringLiteral("text");
    default:
        return QStringLiteral("blob");
    }
}

const Value *Row::find(QStringView name) const
{
    for (const auto &[column, value] : _columns) {
        // When two columns share a name, the first one wins.
        if (column == name)
            return &value;
    }
    return nullptr;
}

Value Row::value(QStringView name) const
{
    const Value *found = find(name);
    return found ? *found : Value{};
}

} // namespace kinlark
