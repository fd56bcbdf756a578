#pragma once

#include "database/models/breed.h"

#include <QByteArray>
#include <QString>

namespace kinlark::testing {

// Fills the Animals table of the SQLite file at `path` with `count` animals with long names, so
// that it spans many pages.
void fillAnimals(const QString &path, int count);

// Overwrites the root page of the Animals table of the (closed) file at `path` with garbage: the
// file still opens, but reading that table fails with SQLite's corruption error.
void overwriteAnimalsPage(const QString &path);

// Overwrites one leaf page in the middle of the Animals table of the (closed) file at `path` with
// garbage: reading one animal by id, or adding one, does not meet it; reading the whole table does.
void overwriteAnimalsLeafPage(const QString &path);

QByteArray fileBytes(const QString &path);

// A valid breed record, for writes that must fail on a damaged file.
Breed saanen();

} // namespace kinlark::testing
