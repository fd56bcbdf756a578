#pragma once

#include "database/models/base_model.h"
#include "database/models/sex.h"

#include <QDate>
#include <QString>

#include <optional>

namespace kinlark {

// The columns of one Animals row that descent is computed from. Parent ids are 0 when none is
// recorded; a parent id may also point at no animal (rows written by another program).
struct LineageRecord
{
    Id id = 0;
    Id sireId = 0;
    Id damId = 0;
    Sex sex = Sex::Unknown;
    // Absent when the stored date is missing or cannot be read.
    std::optional<QDate> dateOfBirth;
    QString name;
    // The photo copy's full path, null when the animal has none (the pedigree view's thumbnails).
    QString photoPath;
};

} // namespace kinlark
