#pragma once

#include "database/models/animal.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

namespace kinlark {

class AnimalChanges;

// One pedigree as asked for, taken from the form once, when it was asked for: the chart and the
// record update both follow it, whatever the form changes while the chart is made.
struct PedigreeRequest
{
    // The animal as the form held it (id set); its pedigreePath names the file the new one replaces.
    Animal record;
    // The chart's title (the form's name text).
    QString titleName;
    // Whether writing `record` changes the stored breed, which drops the animal's stored custom
    // values: the chart then prints none of them either.
    bool dropsStoredValues = false;
    // The pedigree folder.
    QString folder;
    // When it was asked for, in milliseconds since the epoch: the file's name carries it.
    std::int64_t askedAtMs = 0;
};

// Reads the animal's pedigree, lays the chart out and writes its file into the request's folder
// (off the UI thread). Then, unless `requester` has gone meanwhile, records the new path on the
// animal (the requested record, one write job) and removes the previous file.
// Returns the new file's path, or nothing when the requester went before the record was written:
// the new file stays and nothing else changes. When recording fails, the new file is removed
// again and the error is rethrown.
// The record's write is announced to `changes`.
QCoro::Task<std::optional<QString>> generatePedigree(PedigreeRequest request, QPointer<QObject> requester,
                                                     AnimalChanges &changes);

} // namespace kinlark
