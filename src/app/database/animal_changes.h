#pragma once

#include "database/models/base_model.h"

#include <QList>
#include <QObject>

namespace kinlark {

// The word that rows of Animals changed, for whatever keeps something computed from them (the
// breeding figures' cache, the animals list after an import). The stores that write Animals are
// given it and announce each of their writes once its job has committed: no caller announces a
// write by hand. One per application, owned by its services (AppServices); lives on the thread
// that made it, where its listeners hear it.
class AnimalChanges : public QObject
{
    Q_OBJECT

public:
    explicit AnimalChanges(QObject *parent = nullptr) : QObject(parent) {}

    // The animals `ids` were inserted, updated or deleted; with no ids, any animal may have changed
    // (a bulk import). May be called from any thread. Called by the stores only.
    void announce(QList<Id> ids = {}) { emit changed(ids); }

signals:
    void changed(const QList<Id> &ids);
};

} // namespace kinlark
