#pragma once

#include "database/models/base_model.h"

#include <QSet>

#include <utility>

namespace kinlark {

// The pairs of animals the user said are not the same ("Not the same"), kept for the rest of the
// session by the application's services: a pair stays hidden however the list is opened again.
class DismissedDuplicates
{
public:
    void dismiss(Id first, Id second) { _pairs.insert(ordered(first, second)); }
    bool isDismissed(Id first, Id second) const { return _pairs.contains(ordered(first, second)); }

private:
    static std::pair<Id, Id> ordered(Id first, Id second)
    {
        return first < second ? std::pair(first, second) : std::pair(second, first);
    }

    QSet<std::pair<Id, Id>> _pairs;
};

} // namespace kinlark
