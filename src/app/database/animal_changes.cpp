#include "database/animal_changes.h"

#include <QCoreApplication>

namespace kinlark {

AnimalChanges::AnimalChanges()
{
    // Made on whichever thread notifies first; it belongs with its listeners.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

AnimalChanges &AnimalChanges::instance()
{
    static AnimalChanges changes;
    return changes;
}

void AnimalChanges::notify(QList<Id> ids)
{
    emit changed(ids);
}

} // namespace kinlark
