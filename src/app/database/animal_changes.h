#pragma once

#include "database/models/base_model.h"

#include <QList>
#include <QObject>

namespace kinlark {

// Where a write that changed rows of Animals says so, for whatever keeps something computed from
// them (the breeding figures' graph). Every writer of Animals calls notify() once its job has
// committed: the animal form's save, the pedigree's record update, an import.
class AnimalChanges : public QObject
{
    Q_OBJECT

public:
    static AnimalChanges &instance();

    // The animals `ids` were inserted, updated or deleted; with no ids, any animal may have changed
    // (a bulk import). May be called from any thread; listeners hear it on their own thread.
    void notify(QList<Id> ids = {});

signals:
    void changed(const QList<Id> &ids);

private:
    AnimalChanges();
};

} // namespace kinlark
