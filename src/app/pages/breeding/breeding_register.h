#pragma once

#include "async/finish_once.h"
#include "breeding/breeding_figures.h"
#include "breeding/inbreeding_table.h"
#include "breeding/parent_warnings.h"
#include "breeding/pedigree_check.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kinlark {

class Database;

// The register's descent for the breeding figures, one per process: the graph is read from the
// store once, with every animal's coefficient of inbreeding, and then kept current with the
// animals written since (AnimalChanges tells it which), re-reading only those rows. Every read and
// computation runs off the UI thread; the figures of one animal, one trial mating, the warnings
// about a parent and the register check are computed from the current table.
class BreedingRegister : public QObject
{
    Q_OBJECT

public:
    // Common ancestors listed with a figure.
    static constexpr int listedAncestors = 10;

    static BreedingRegister &instance();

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
    BreedingRegister();
    void _noteChanges(const QList<Id> &ids);

    std::shared_ptr<const InbreedingTable> _table;
    // The helper's closings when the table was read: after a close (a test's new folder) the
    // register is read afresh.
    std::uint64_t _readAtClosings = 0;
    bool _readAll = true;
    std::vector<Id> _changed;
    bool _updating = false;
    // The callers waiting for the update under way.
    std::vector<FinishOnce<void>> _waiting;
};

} // namespace kinlark
