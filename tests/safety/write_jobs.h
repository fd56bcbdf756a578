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
// (every offspring or none), write a pedigree file and record it. Every job goes through the store the screens use (the
// new breed that replaces a deleted one is written here, in one transaction). Writes "ready" on stdout once the
// database is open.
[[noreturn]] void runWriteJobs(const QString &documents, std::uint32_t seed);

// Every property a kill must not break; the problems found, empty when there are none.
QStringList checkAfterKill(const QString &documents);

// How many animals the database holds: how far the killed processes got, all told.
int savedAnimals(const QString &documents);

} // namespace kinlark::testing
