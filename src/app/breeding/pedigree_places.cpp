#include "breeding/pedigree_places.h"

#include "breeding/breeding_words.h"
#include "breeding/coancestry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <unordered_map>

namespace kinlark {

namespace {

// Orange, sky blue, bluish green, vermillion, blue, reddish purple, yellow: black is left out (the
// charts draw ordinary cards in grey and black), yellow comes last (the faintest on white).
constexpr std::array<std::uint32_t, 7> okabeIto = {0xE69F00, 0x56B4E9, 0x009E73, 0xD55E00,
                                                   0x0072B2, 0xCC79A7, 0xF0E442};

// The place below `place` in its line of descent (towards the subject) that holds `animal`, or -1.
int drawnBelow(const std::vector<PedigreePlace> &places, int place, int animal)
{
    for (int below = place; below > 0;) {
        below = PedigreePlaces::childOf(below);
        if (places[std::size_t(below)].animal == animal)
            return below;
    }
    return -1;
}

// The loop closed at `place` by the animal drawn again at `below`: the animals from `below` up to
// the child of `place`, each a parent of the one before.
std::vector<int> loopBetween(const std::vector<PedigreePlace> &places, int below, int place)
{
    std::vector<int> loop;
    for (int at = PedigreePlaces::childOf(place); at != below; at = PedigreePlaces::childOf(at))
        loop.push_back(places[std::size_t(at)].animal);
    loop.push_back(places[std::size_t(below)].animal);
    std::reverse(loop.begin(), loop.end());
    return loop;
}

// Fills the ancestors' places, generation by generation, from the subject's place.
void placeAncestors(const PedigreeGraph &graph, PedigreePlaces &drawn)
{
    std::vector<PedigreePlace> &places = drawn.places;
    const int count = int(places.size());
    for (int place = 1; place < count; ++place) {
        const PedigreePlace &child = places[std::size_t(PedigreePlaces::childOf(place))];
        PedigreePlace &here = places[std::size_t(place)];
        if (child.state == PlaceState::Cut || child.closesLoop) {
            here.state = PlaceState::Cut;
            continue;
        }
        if (child.state != PlaceState::Animal)
            continue;
        const bool sire = place % 2 == 1;
        const int animal = sire ? graph.sire(child.animal) : graph.dam(child.animal);
        if (animal < 0)
            continue;
        here.state = PlaceState::Animal;
        here.animal = animal;
        const int below = drawnBelow(places, place, animal);
        if (below >= 0) {
            here.closesLoop = true;
            const QString sentence = loopSentence(graph, loopBetween(places, below, place));
            if (!drawn.loops.contains(sentence))
                drawn.loops.append(sentence);
        }
    }
}

// Numbers the animals drawn more than once, by their first place.
void numberRepeats(PedigreePlaces &drawn)
{
    std::unordered_map<int, int> appearances;
    for (const PedigreePlace &place : drawn.places) {
        if (place.state == PlaceState::Animal)
            ++appearances[place.animal];
    }
    std::unordered_map<int, int> numbers;
    for (PedigreePlace &place : drawn.places) {
        if (place.state != PlaceState::Animal || appearances[place.animal] < 2)
            continue;
        auto [entry, added] = numbers.try_emplace(place.animal, int(drawn.repeats.size()) + 1);
        if (added)
            drawn.repeats.push_back({entry->second, place.animal, appearances[place.animal], std::nullopt});
        place.repeat = entry->second;
    }
}

// Each repeated ancestor's part in the F of an offspring of `sire` and `dam` (graph indexes, -1
// unknown); left absent when either parent's ancestry loops.
void addContributions(const InbreedingTable &table, int sire, int dam, std::vector<RepeatedAncestor> &repeats)
{
    if (repeats.empty())
        return;
    const AncestryOrder &order = table.order();
    const bool sireKnown = sire >= 0;
    const bool damKnown = dam >= 0;
    if ((sireKnown && order.position(sire) < 0) || (damKnown && order.position(dam) < 0))
        return;
    if (!sireKnown || !damKnown) {
        for (RepeatedAncestor &repeat : repeats)
            repeat.contribution = 0.0;
        return;
    }
    std::vector<int> positions;
    for (const RepeatedAncestor &repeat : repeats)
        positions.push_back(order.position(repeat.animal));
    const std::vector<double> shares = ancestorShares(table, order.position(sire), order.position(dam), positions);
    for (std::size_t i = 0; i < repeats.size(); ++i)
        repeats[i].contribution = shares[i];
}

PedigreePlaces emptyPlaces(int generations)
{
    PedigreePlaces drawn;
    drawn.generations = std::clamp(generations, fewestPlacedGenerations, mostPlacedGenerations);
    drawn.places.resize((std::size_t(1) << (drawn.generations + 1)) - 1);
    return drawn;
}

} // namespace

int PedigreePlaces::generationOf(int place)
{
    return int(std::bit_width(unsigned(place) + 1)) - 1;
}

PedigreePlaces animalPedigreePlaces(const InbreedingTable &table, Id animal, int generations)
{
    PedigreePlaces drawn = emptyPlaces(generations);
    const PedigreeGraph &graph = table.graph();
    const int subject = graph.indexOf(animal);
    if (subject < 0)
        return drawn;
    drawn.places.front() = {PlaceState::Animal, subject, 0, false};
    placeAncestors(graph, drawn);
    numberRepeats(drawn);
    addContributions(table, graph.sire(subject), graph.dam(subject), drawn.repeats);
    return drawn;
}

PedigreePlaces plannedLitterPlaces(const InbreedingTable &table, Id sire, Id dam, int generations)
{
    PedigreePlaces drawn = emptyPlaces(generations);
    const PedigreeGraph &graph = table.graph();
    const int sireIndex = graph.indexOf(sire);
    const int damIndex = graph.indexOf(dam);
    // The litter is no animal: its parents are placed by hand, the rest as for an animal.
    PedigreePlace &sirePlace = drawn.places[std::size_t(PedigreePlaces::sireOf(0))];
    PedigreePlace &damPlace = drawn.places[std::size_t(PedigreePlaces::damOf(0))];
    if (sireIndex >= 0)
        sirePlace = {PlaceState::Animal, sireIndex, 0, false};
    if (damIndex >= 0)
        damPlace = {PlaceState::Animal, damIndex, 0, false};
    // placeAncestors fills from the subject's place on: an Unknown subject leaves its parents be.
    placeAncestors(graph, drawn);
    numberRepeats(drawn);
    addContributions(table, sireIndex, damIndex, drawn.repeats);
    return drawn;
}

std::uint32_t repeatColour(int number)
{
    return okabeIto[std::size_t(std::max(number - 1, 0)) % okabeIto.size()];
}

} // namespace kinlark
