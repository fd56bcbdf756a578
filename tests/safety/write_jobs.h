#pragma once

#include <QString>

#include <cstdint>

namespace kinlark::testing {

// The breeds the write jobs use each have this many custom fields.
inline constexpr int fieldsPerBreed = 3;
// A litter the write jobs save has this many offspring.
inline constexpr int litterSize = 8;

// Creates the schema through the application's own opening code, then three breeds, the breeder
// settings and a few animals.
void prepareDatabase(const QString &documents);

// Runs the application's write jobs on the database in `documents` round after round until the
// process is killed: save an animal with its custom values, change an animal's breed and save it,
// delete a breed with its fields and values (and save a new one), save the settings, save a litter
// (every offspring or none), write a pedigree file and record it, back up now and save one more
// animal, go back to that snapshot (restore), and merge two entries of one animal, the second with
// offspring. Every job goes through the store or the operation the screens use (the new breed that
// replaces a deleted one is written here, in one transaction). Writes "ready" on stdout once the
// database is open.
[[noreturn]] void runWriteJobs(const QString &documents, std::uint32_t seed);

// What the kill interrupted, as far as the files left show it (before checkAfterKill removes
// them): "snapshot" for a partial snapshot, "restore" for the copy of a restore not yet renamed.
QStringList interruptedCopies(const QString &documents);

// Every property a kill must not break, checked after what the next start does (the leftovers
// of a killed snapshot or restore removed); the problems found, empty when there are none.
QStringList checkAfterKill(const QString &documents);

// How many animals the database holds: how far the killed processes got, all told.
int savedAnimals(const QString &documents);

} // namespace kinlark::testing
