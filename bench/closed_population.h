#pragma once

#include "database/models/base_model.h"

#include <QDate>
#include <QString>

#include <functional>

namespace kinlark::bench {

// The closed population of the breeding benchmarks: 100,000 animals over 25 generations, 4,000 a
// generation, each generation's parents drawn from the two before it (100 sires and 1,000 dams a
// generation, chosen among the males and females of those two generations; every mating a random
// sire with a random dam), so ancestors repeat as in a breed. Ids run from 1 in birth order.
inline constexpr int populationGenerations = 25;
inline constexpr int populationPerGeneration = 4'000;

struct GeneratedAnimal
{
    Id id = 0;
    QString name;
    bool male = false;
    QDate born;
    Id sireId = 0; // 0 in the first generation
    Id damId = 0;
};

// Hands every animal of the population to `add`, parents before their offspring; the same
// population every time.
void generateClosedPopulation(const std::function<void(const GeneratedAnimal &)> &add);

} // namespace kinlark::bench
