/*
 * Typed readers for one column of a Row. Each returns the value when it holds the expected
 * alternative, and otherwise throws RecordError through wrongKind, naming the column, the kind
 * expected and the kind found. The optional readers treat a missing column and a null value alike
 * as absent, while the required readers treat both as errors.
 */
#include "database/models/base_model.h"

namespace kinlark::field {

namespace {

// `found` is null when the row has no such column, and the message then says it holds "nothing".
[[noreturn]] void wrongKind(QStringView column, const QString &expected, const Value *found)
{
    throw RecordError(QStringLiteral("column \"%1\" must hold %2, but holds %3")
                          .arg(column, expected, found ? kindName(*found) : QStringLiteral("nothing")));
}

} // namespace

OptionalId optionalInteger(const Row &row, QStringView column)
{
    const Value *value = row.find(column);
    if (!value || isNull(*value))
        return std::nullopt;
    // Only an int64 is accepted; a real, or text such as "5", is refused rather than converted.
    if (const auto *integer = std::get_if<std::int64_t>(value))
        return *integer;
    wrongKind(column, QStringLiteral("an integer or null"), value);
}

std::int64_t requiredInteger(const Row &row, QStringView column)
{
    const Value *value = row.find(column);
    // A null value gets past the lookup and reaches wrongKind, which names its kind in the
    // message.
    if (value) {
        if (const auto *integer = std::get_if<std::int64_t>(value))
            return *integer;
    }
    wrongKind(column, QStringLiteral("an integer"), value);
}

QString requiredText(const Row &row, QStringView column)
{
    const Value *value = row.find(column);
    if (value) {
        if (const auto *text = std::get_if<QString>(value))
            return *text;
    }
    wrongKind(column, QStringLiteral("text"), value);
}

std::optional<QString> optionalText(const Row &row, QStringView column)
{
    const Value *value = row.find(column);
    if (!value || isNull(*value))
        return std::nullopt;
    if (const auto *text = std::get_if<QString>(value))
        return *text;
    wrongKind(column, QStringLiteral("text or null"), value);
}

} // namespace kinlark::field
