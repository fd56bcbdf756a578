/*
 * Finds probable duplicate animals and gathers what the review shows about each pair.
 * findDuplicateCandidates reads the animals and breeds through the stores, then on a pool thread
 * turns each animal into a lineage record for findDuplicates and names both sides of each pair
 * through a RegisterIndex built over the same vector. customValueChoices merges the custom fields
 * of two animals' breeds into one list holding both animals' values.
 */
#include "services/duplicate_review.h"

#include "async/background.h"
#include "database/animal_store.h"
#include "database/register_store.h"

#include <QCoroFuture>
#include <QHash>

#include <set>

namespace kinlark {

namespace {

LineageRecord lineageOf(const Animal &animal)
{
    LineageRecord record;
    // Missing ids become 0, which the index below treats as no animal.
    record.id = animal.id.value_or(0);
    record.sireId = animal.sireId.value_or(0);
    record.damId = animal.damId.value_or(0);
    record.sex = sexOfCode(animal.sex);
    if (animal.dateOfBirth.isValid())
        record.dateOfBirth = animal.dateOfBirth.date();
    record.name = animal.name;
    return record;
}

// The register in memory, to name the animals of each pair.
class RegisterIndex
{
public:
    // Holds positions into the animals vector rather than copies, so side() must be given the same
    // vector the index was built from.
    RegisterIndex(const std::vector<Animal> &animals, const std::vector<Breed> &breeds)
    {
        for (const Breed &breed : breeds)
            _breedNames.insert(breed.id.value_or(0), breed.name);
        for (std::size_t index = 0; index < animals.size(); ++index) {
            const Animal &animal = animals[index];
            _byId.insert(animal.id.value_or(0), index);
            // An animal recorded as both sire and dam of one offspring still counts it once.
            std::set<Id> parents{animal.sireId.value_or(0), animal.damId.value_or(0)};
            for (Id parent : parents) {
                // Zero stands for no parent and is never counted.
                if (parent != 0)
                    ++_offspring[parent];
            }
        }
    }

    DuplicateSide side(const std::vector<Animal> &animals, Id id) const
    {
        DuplicateSide side;
        side.animal = animals[_byId.value(id)];
        side.sireName = nameOf(animals, side.animal.sireId.value_or(0));
        side.damName = nameOf(animals, side.animal.damId.value_or(0));
        side.breedName = _breedNames.value(side.animal.breedId.value_or(0));
        // An animal that is nobody's parent gets the hash's default of 0.
        side.offspring = _offspring.value(id);
        return side;
    }

private:
    QString nameOf(const std::vector<Animal> &animals, Id id) const
    {
        const auto found = _byId.constFind(id);
        // Id 0 is checked first, so an animal whose own id was missing, and was stored as 0, is
        // never named as a parent.
        return id != 0 && found != _byId.cend() ? animals[*found].name : QString();
    }

    QHash<Id, std::size_t> _byId;
    QHash<Id, int> _offspring;
    QHash<Id, QString> _breedNames;
};

std::vector<DuplicateCandidate> candidatesIn(const std::vector<Animal> &animals, const std::vector<Breed> &breeds)
{
    std::vector<LineageRecord> lineage;
    lineage.reserve(animals.size());
    for (const Animal &animal : animals)
        lineage.push_back(lineageOf(animal));
    // findDuplicates works on ids; the index maps each id back to its Animal.
    const std::vector<DuplicatePair> pairs = findDuplicates(lineage);
    const RegisterIndex index(animals, breeds);
    std::vector<DuplicateCandidate> candidates;
    candidates.reserve(pairs.size());
    for (const DuplicatePair &pair : pairs)
        candidates.push_back({index.side(animals, pair.first), index.side(animals, pair.second), pair.evidence});
    return candidates;
}

} // namespace

QCoro::Task<std::vector<DuplicateCandidate>> findDuplicateCandidates(DatabaseHelper &helper, AnimalChanges &changes)
{
    RegisterStore registerStore(helper);
    auto loading = registerStore.loadAnimals();
    RegisterLoad load = co_await loading;
    AnimalStore animalStore(changes, helper);
    auto readingBreeds = animalStore.breeds();
    std::vector<Breed> breeds = co_await readingBreeds;
    // Animals and breeds are moved into the lambda, so matching and naming run on the pool thread
    // without sharing the vectors with the coroutine.
    auto finding = runInBackground(
        [animals = std::move(load.animals), breeds = std::move(breeds)] { return candidatesIn(animals, breeds); });
    co_return co_await finding;
}

QCoro::Task<std::vector<CustomValueChoice>> customValueChoices(DatabaseHelper &helper, AnimalChanges &changes,
                                                               Animal first, Animal second)
{
    AnimalStore store(changes, helper);
    // The two reads run one after the other, each for its own animal's breed, even when both
    // animals share a breed.
    auto readingFirst = store.breedFieldValues(first.breedId.value_or(0), first.id);
    const BreedFieldValues firstValues = co_await readingFirst;
    auto readingSecond = store.breedFieldValues(second.breedId.value_or(0), second.id);
    const BreedFieldValues secondValues = co_await readingSecond;
    std::vector<CustomValueChoice> choices;
    std::set<Id> seen;
    // Fields of the first animal's breed come first; a field id already seen is skipped, so a
    // field both breeds share appears once.
    for (const auto *fields : {&firstValues.fields, &secondValues.fields}) {
        for (const CustomField &field : *fields) {
            const Id fieldId = field.id.value_or(0);
            if (!seen.insert(fieldId).second)
                continue;
            const auto firstValue = firstValues.values.find(fieldId);
            const auto secondValue = secondValues.values.find(fieldId);
            // A field with no stored value for an animal gets an empty string on that side.
            choices.push_back({field, firstValue != firstValues.values.end() ? firstValue->second : QString(),
                               secondValue != secondValues.values.end() ? secondValue->second : QString()});
        }
    }
    co_return choices;
}

} // namespace kinlark
