#pragma once

#include "breeding/inbreeding_table.h"

#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace kinlark {

enum class PlaceState : unsigned char {
    Animal, // an animal of the register
    Unknown, // no parent recorded, or a parent id naming no animal
    Cut, // above an animal that closes a loop: its ancestors are not drawn again
};

// One card of a drawn pedigree.
struct PedigreePlace
{
    PlaceState state = PlaceState::Unknown;
    int animal = -1; // graph index, -1 unless state is Animal
    // The number of a repeated ancestor (see RepeatedAncestor), 0 for an animal drawn once.
    int repeat = 0;
    // The animal is already drawn below this place, in its own line of descent: the place closes a
    // loop, and its parents are Cut.
    bool closesLoop = false;
};

// An animal drawn at more than one place.
struct RepeatedAncestor
{
    int number = 0; // 1, 2, ... by the first place it is drawn at
    int animal = -1;
    int appearances = 0;
    // Its part of the subject's F (a fraction); absent when F cannot be computed (a loop).
    std::optional<double> contribution;
};

// The subject (an animal, or the litter a sire and a dam would have) and its ancestors `generations`
// back, drawn as the charts draw them: place 0 is the subject, the sire of place k is at 2k + 1 and
// its dam at 2k + 2, so each generation follows the one before, from the top of the chart down.
struct PedigreePlaces
{
    int generations = 0;
    // 2^(generations + 1) - 1 places: the subject's (an unplaced Unknown for a planned litter), then
    // its 2^(generations + 1) - 2 ancestors' places.
    std::vector<PedigreePlace> places;
    // By number.
    std::vector<RepeatedAncestor> repeats;
    // Each loop the drawing stops at, told as the animal form tells it, in drawing order.
    QStringList loops;

    static int sireOf(int place) { return 2 * place + 1; }
    static int damOf(int place) { return 2 * place + 2; }
    static int childOf(int place) { return (place - 1) / 2; }
    // 0 for the subject, 1 for a parent, ...
    static int generationOf(int place);
};

inline constexpr int fewestPlacedGenerations = 3;
inline constexpr int mostPlacedGenerations = 7;

// The places of an animal's pedigree; `generations` is held to 3 to 7. An id naming no animal
// gives a subject place that is Unknown and no ancestors.
PedigreePlaces animalPedigreePlaces(const InbreedingTable &table, Id animal, int generations);

// The places of the pedigree of a litter of `sire` and `dam` (either may name no animal).
PedigreePlaces plannedLitterPlaces(const InbreedingTable &table, Id sire, Id dam, int generations);

// A colour for a repeated ancestor's number, as 0xRRGGBB: Okabe and Ito's palette, whose colours
// people with the common colour-vision deficiencies tell apart, taken in turn from number 1 on.
// The number carries the meaning; the colour only helps.
std::uint32_t repeatColour(int number);

} // namespace kinlark
