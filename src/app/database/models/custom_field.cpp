/*
 * Maps CustomFields rows to CustomField values and back, with one name table for the field type.
 * The type and the pedigree flag are read leniently: an unknown type reads as text, and any flag
 * other than the integer 1 reads as false. The other columns go through the field readers and
 * throw RecordError when they are wrong.
 */
#include "database/models/custom_field.h"

namespace kinlark {

namespace {

// storedName and customFieldTypeFromStored both walk this table, so the two directions stay in
// agreement.
constexpr std::pair<CustomFieldType, const char *> typeNames[] = {
    {CustomFieldType::text, "text"},
    {CustomFieldType::number, "number"},
    {CustomFieldType::date, "date"},
    {CustomFieldType::dropdown, "dropdown"},
};

} // namespace

QString storedName(CustomFieldType type)
{
    for (const auto &[value, name] : typeNames) {
        if (value == type)
            return QString::fromLatin1(name);
    }
    // Reached only for a type value that has no entry in the table.
    return QStringLiteral("text");
}

CustomFieldType customFieldTypeFromStored(const Value &stored)
{
    if (const auto *text = std::get_if<QString>(&stored)) {
        for (const auto &[value, name] : typeNames) {
            if (*text == QLatin1String(name))
                return value;
        }
    }
    return CustomFieldType::text;
}

CustomField CustomField::fromMap(const Row &row)
{
    CustomField result;
    result.id = field::optionalInteger(row, u"id");
    result.breedId = field::requiredInteger(row, u"breedId");
    result.fieldName = field::requiredText(row, u"fieldName");
    result.fieldType = customFieldTypeFromStored(row.value(u"fieldType"));
    // Options are stored as one text joined by '|': "Red|Blue" reads as two options, and an empty
    // stored text reads as one empty option.
    if (const auto options = field::optionalText(row, u"dropdownOptions"))
        result.dropdownOptions = options->split(QLatin1Char('|'));
    const Value include = row.value(u"includeInPedigree");
    // Only the integer 1 means true; 2, the text "1" or null all read as false.
    result.includeInPedigree = std::holds_alternative<std::int64_t>(include) && std::get<std::int64_t>(include) == 1;
    // A missing or null display order reads as 0.
    result.displayOrder = field::optionalInteger(row, u"displayOrder").value_or(0);
    return result;
}

Row CustomField::toMap() const
{
    return Row{
        {QStringLiteral("id"), field::toValue(id)},
        {QStringLiteral("breedId"), breedId},
        {QStringLiteral("fieldName"), fieldName},
        {QStringLiteral("fieldType"), storedName(fieldType)},
        {QStringLiteral("dropdownOptions"), dropdownOptions ? Value(dropdownOptions->join(QLatin1Char('|'))) : Value()},
        {QStringLiteral("includeInPedigree"), std::int64_t(includeInPedigree ? 1 : 0)},
        {QStringLiteral("displayOrder"), displayOrder},
    };
}

} // namespace kinlark
