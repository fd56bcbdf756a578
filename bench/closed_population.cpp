/*
 * Builds a reproducible pedigree generation by generation, handing each animal to `add` as soon as
 * it is made, so ids and parents arrive in birth order. Each generation records its males' and
 * females' ids, and later generations pick breeders from those lists. From generation 1 on, the
 * candidate breeders are the previous one or two generations, shuffled, and the first 100 males
 * and first 1,000 females become the sires and dams.
 */
#include "closed_population.h"

#include <algorithm>
#include <random>
#include <vector>

namespace kinlark::bench {

namespace {

constexpr int siresPerGeneration = 100;
constexpr int damsPerGeneration = 1'000;

// Always three syllables plus a number below 1000, such as "Belrexab 42". Different animals can
// get the same name.
QString generatedName(std::mt19937 &random)
{
    static const char *const syllables[] = {"bel", "la", "rex", "ab", "bey", "max", "ro", "sa", "ky", "lu",
                                            "na",  "to", "bi",  "ra", "mi",  "do",  "zu", "fe", "li", "an"};
    std::uniform_int_distribution<int> syllable(0, int(std::size(syllables)) - 1);
    QString name;
    for (int i = 0; i < 3; ++i)
        name += QString::fromLatin1(syllables[syllable(random)]);
    name[0] = name[0].toUpper();
    return name + QStringLiteral(" %1").arg(random() % 1000);
}

} // namespace

void generateClosedPopulation(const std::function<void(const GeneratedAnimal &)> &add)
{
    // The fixed seed makes every call yield the same population. Reordering any draw below changes
    // every later animal.
    std::mt19937 random(20240611);
    std::vector<std::vector<Id>> males(populationGenerations);
    std::vector<std::vector<Id>> females(populationGenerations);
    Id next = 1;
    for (int g = 0; g < populationGenerations; ++g) {
        // The breeders of this generation, from the two before it.
        std::vector<Id> sires;
        std::vector<Id> dams;
        // Generation 0 has no breeders, so its sire and dam ids stay 0.
        if (g > 0) {
            std::vector<Id> maleCandidates = males[std::size_t(g - 1)];
            std::vector<Id> femaleCandidates = females[std::size_t(g - 1)];
            // Generation 1 can only draw from generation 0.
            if (g > 1) {
                maleCandidates.insert(maleCandidates.end(), males[std::size_t(g - 2)].begin(),
                                      males[std::size_t(g - 2)].end());
                femaleCandidates.insert(femaleCandidates.end(), females[std::size_t(g - 2)].begin(),
                                        females[std::size_t(g - 2)].end());
            }
            std::shuffle(maleCandidates.begin(), maleCandidates.end(), random);
            std::shuffle(femaleCandidates.begin(), femaleCandidates.end(), random);
            // Shuffling and then taking a prefix picks distinct breeders at random.
            sires.assign(maleCandidates.begin(), maleCandidates.begin() + siresPerGeneration);
            dams.assign(femaleCandidates.begin(), femaleCandidates.begin() + damsPerGeneration);
        }
        for (int i = 0; i < populationPerGeneration; ++i) {
            GeneratedAnimal animal;
            animal.id = next++;
            animal.male = random() % 2 == 0;
            (animal.male ? males : females)[std::size_t(g)].push_back(animal.id);
            // Each generation is placed three years apart, e.g. g = 2 is born about six years
            // after 1950, plus up to 364 days.
            animal.born = QDate(1950, 1, 1).addDays(g * 3 * 365 + int(random() % 365));
            animal.name = generatedName(random);
            animal.sireId = g == 0 ? 0 : sires[random() % sires.size()];
            animal.damId = g == 0 ? 0 : dams[random() % dams.size()];
            add(animal);
        }
    }
}

} // namespace kinlark::bench
