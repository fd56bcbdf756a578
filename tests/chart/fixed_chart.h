#pragma once

#include "chart/pedigree_chart.h"
#include "database/models/pedigree_data.h"

namespace kinlark::testing {

// A four-generation pedigree written out in full, with printed and unprinted custom values, an
// ancestor reached along two paths, a missing great-grandparent and the breeder's details: the
// data of a chart whose bytes a test holds fixed.
inline PedigreeData fixedPedigree()
{
    PedigreeData data;
    const auto add = [&data](int depth, Id id, const char *name, const char *sex, Id sire, Id dam) {
        data.animals.push_back({depth, id, QString::fromUtf8(name), QString::fromLatin1(sex), sire, dam,
                                QStringLiteral("2020-03-15T00:00:00.000"), std::nullopt, std::nullopt});
    };
    add(1, 1, "Subject", "m", 2, 3);
    add(2, 2, "Rex", "m", 4, 5);
    add(2, 3, "Bella & Co", "f", 4, 6);
    add(3, 4, "Grandsire", "m", 7, 8);
    add(3, 5, "Grandam", "f", 0, 9);
    add(3, 4, "Grandsire", "m", 7, 8);
    add(3, 6, "Daisy", "u", 99, 0);
    add(4, 7, "Old", "m", 0, 0);
    add(4, 8, "Lady", "f", 0, 0);
    add(4, 9, "Élodie", "f", 0, 0);
    add(4, 7, "Old", "m", 0, 0);
    add(4, 8, "Lady", "f", 0, 0);
    data.fields.push_back({2, QStringLiteral("Colour"), true, QStringLiteral("Black")});
    data.fields.push_back({2, QStringLiteral("Chip"), false, QStringLiteral("123")});
    data.fields.push_back({6, QStringLiteral("Colour"), true, QStringLiteral("Tan")});
    return data;
}

inline BreederSettings fixedSettings()
{
    BreederSettings settings;
    settings.breederName = QStringLiteral("Hill Kennels");
    settings.address = QStringLiteral("1 Hill Road\nSpringfield");
    settings.phone = QStringLiteral("555-0100");
    settings.email = QStringLiteral("hill@example.org");
    return settings;
}

} // namespace kinlark::testing
