/*
 * Maps Breeds rows to Breed values and back, and builds the list of breeds ordered by name.
 */
#include "database/models/breed.h"

#include <algorithm>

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

// Each row goes through fromMap, so a single unreadable row throws RecordError and no list is
// returned.
std::vector<Breed> breedsSortedByName(const Rows &rows)
{
    std::vector<Breed> breeds;
    breeds.reserve(rows.size());
    // The stable sort below keeps breeds with equal names in the order they had in `rows`.
    for (const Row &row : rows)
        breeds.push_back(Breed::fromMap(row));
    // QString's ordering compares UTF-16 code units.
    std::stable_sort(breeds.begin(), breeds.end(), [](const Breed &a, const Breed &b) { return a.name < b.name; });
    return breeds;
}

} // namespace kinlark
