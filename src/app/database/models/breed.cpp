#include "database/models/breed.h"

namespace kinlark {

Breed Breed::fromMap(const Row &row)
{
    Breed breed;
    breed.id = field::optionalInteger(row, u"id");
    breed.name = field::requiredText(row, u"name");
    breed.description = field::optionalText(row, u"description");
    return breed;
}

Row Breed::toMap() const
{
    return Row{
        {QStringLiteral("id"), field::toValue(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("description"), field::toValue(description)},
    };
}

} // namespace kinlark
