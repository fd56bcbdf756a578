/*
 * Maps a BreederSettings row to the struct and back. The breeder's name is required text; email,
 * phone, address and website are each absent when their column is missing or null, and are written
 * back as null when absent.
 */
#include "database/models/breeder_settings.h"

namespace kinlark {

BreederSettings BreederSettings::fromMap(const Row &row)
{
    BreederSettings settings;
    settings.id = field::optionalInteger(row, u"id");
    // An empty name passes; only a missing, null or non-text value throws RecordError.
    settings.breederName = field::requiredText(row, u"breederName");
    settings.email = field::optionalText(row, u"email");
    settings.phone = field::optionalText(row, u"phone");
    settings.address = field::optionalText(row, u"address");
    settings.website = field::optionalText(row, u"website");
    return settings;
}

Row BreederSettings::toMap() const
{
    return Row{
        {QStringLiteral("id"), field::toValue(id)},           {QStringLiteral("breederName"), breederName},
        {QStringLiteral("email"), field::toValue(email)},     {QStringLiteral("phone"), field::toValue(phone)},
        {QStringLiteral("address"), field::toValue(address)}, {QStringLiteral("website"), field::toValue(website)},
    };
}

} // namespace kinlark
