#pragma once

#include "async/finish_once.h"
#include "breeding/breeding_figures.h"
#include "breeding/inbreeding_table.h"
#include "breeding/parent_warnings.h"
#include "breeding/pedigree_check.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace kinlark {

class AnimalChanges;

// The cache of the register's breeding figures, one per application's services: the graph is
// read from the store once, with every animal's coefficient of inbreeding, and then kept current
// with the animals written since (`changes` tells it which), re-reading only those rows. Every
// read and computation runs off the UI thread; the figures of one animal, one trial mating, the
// warnings about a parent and the register check are computed from the current table.
class BreedingFiguresCache : public QObject
{
    Q_OBJECT

public:
    // Common ancestors listed with a figure.
    static constexpr int listedAncestors = 10;

    explicit BreedingFiguresCache(AnimalChanges &changes, QObject *parent = nullptr);

    // The table of the register as stored now.
    QCoro::Task<std::shared_ptr<const InbreedingTable>> table();

    QCoro::Task<InbreedingFigures> animalFigures(Id animal);
    QCoro::Task<TrialMatingFigures> trialMatingFigures(Id sire, Id dam);
    QCoro::Task<QStringList> parentWarnings(OffspringInForm offspring, Id parent, ParentPlace role);
    QCoro::Task<std::vector<PedigreeProblem>> pedigreeProblems();

signals:
    // Animals were written: figures on screen may be out of date.
    void changed();

private:
    void _noteChanges(const QList<Id> &ids);
    QFuture<void> _turnAfterUpdate();

    std::shared_ptr<const InbreedingTable> _table;
    bool _readAll = true;
    std::vector<Id> _changed;
    bool _updating = false;
    // The callers waiting for the update under way.
    std::vector<FinishOnce<void>> _waiting;
};

} // namespace kinlark
