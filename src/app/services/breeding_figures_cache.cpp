#include "services/breeding_figures_cache.h"

#include "async/background.h"
#include "database/animal_changes.h"
#include "database/lineage_store.h"

#include <QCoroFuture>
#include <QPointer>

#include <algorithm>
#include <stdexcept>

namespace kinlark {

namespace {

// A copy of `graph` with the rows read again: those found replace or join, the rest are gone.
std::shared_ptr<const PedigreeGraph> withRowsRead(const PedigreeGraph &graph, const std::vector<Id> &ids,
                                                  std::vector<LineageRecord> found)
{
    auto updated = std::make_shared<PedigreeGraph>(graph);
    for (const Id id : ids) {
        const bool stillThere =
            std::any_of(found.begin(), found.end(), [id](const LineageRecord &record) { return record.id == id; });
        if (!stillThere)
            updated->remove(id);
    }
    updated->upsert(std::move(found));
    return updated;
}

// The table with the rows read again: all of them, or those of `ids` on `previous`.
QCoro::Task<std::shared_ptr<const InbreedingTable>> updatedTable(bool readAll, std::vector<Id> ids,
                                                                 std::shared_ptr<const InbreedingTable> previous)
{
    std::shared_ptr<const PedigreeGraph> graph;
    if (readAll) {
        auto reading = LineageStore().readAll();
        std::vector<LineageRecord> records = co_await reading;
        auto building = runInBackground([records = std::move(records)]() mutable {
            return std::shared_ptr<const PedigreeGraph>(std::make_shared<PedigreeGraph>(std::move(records)));
        });
        graph = co_await building;
    } else {
        auto reading = LineageStore().read(ids);
        std::vector<LineageRecord> records = co_await reading;
        auto building = runInBackground([old = previous->sharedGraph(), ids, records = std::move(records)] {
            return withRowsRead(*old, ids, records);
        });
        graph = co_await building;
    }
    auto computing = runInBackground(
        [graph] { return std::shared_ptr<const InbreedingTable>(std::make_shared<InbreedingTable>(graph)); });
    co_return co_await computing;
}

} // namespace

BreedingFiguresCache::BreedingFiguresCache(AnimalChanges &changes, QObject *parent) : QObject(parent)
{
    connect(&changes, &AnimalChanges::changed, this, &BreedingFiguresCache::_noteChanges);
}

void BreedingFiguresCache::_noteChanges(const QList<Id> &ids)
{
    if (ids.isEmpty())
        _readAll = true;
    _changed.insert(_changed.end(), ids.begin(), ids.end());
    emit changed();
}

QFuture<void> BreedingFiguresCache::_turnAfterUpdate()
{
    // Only the cache holds the turn: a cache destroyed meanwhile drops it, which finishes it, so the
    // caller waiting for it is not left suspended for good.
    const FinishOnce<void> turn;
    _waiting.push_back(turn);
    return turn.future();
}

QCoro::Task<std::shared_ptr<const InbreedingTable>> BreedingFiguresCache::table()
{
    // The cache goes with the services that own it, perhaps while a read for it is under way.
    QPointer self(this);
    const auto gone = [] { return std::runtime_error("the breeding figures are no longer kept"); };
    for (;;) {
        // One update at a time: a caller arriving meanwhile waits for its end, then looks again.
        if (_updating) {
            auto waiting = _turnAfterUpdate();
            co_await waiting;
            if (!self)
                throw gone();
            continue;
        }
        if (_table && !_readAll && _changed.empty()) {
            // A copy: QCoro's co_return moves from what it is given.
            std::shared_ptr<const InbreedingTable> current = _table;
            co_return current;
        }

        _updating = true;
        const bool readAll = _readAll || !_table;
        std::vector<Id> ids;
        ids.swap(_changed);
        _readAll = false;
        std::exception_ptr failure;
        std::shared_ptr<const InbreedingTable> updated;
        try {
            auto updating = updatedTable(readAll, ids, _table);
            updated = co_await updating;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            throw gone();
        if (failure) {
            // What was to be read is read again by the next caller.
            _readAll = _readAll || readAll;
            _changed.insert(_changed.end(), ids.begin(), ids.end());
        } else {
            _table = std::move(updated);
        }
        _updating = false;
        std::vector<FinishOnce<void>> waiting;
        waiting.swap(_waiting);
        for (const FinishOnce<void> &turn : waiting)
            turn.finish();
        if (failure)
            std::rethrow_exception(failure);
    }
}

QCoro::Task<InbreedingFigures> BreedingFiguresCache::animalFigures(Id animal)
{
    auto getting = table();
    const std::shared_ptr<const InbreedingTable> current = co_await getting;
    auto computing = runInBackground([current, animal] { return animalInbreeding(*current, animal, listedAncestors); });
    co_return co_await computing;
}

QCoro::Task<TrialMatingFigures> BreedingFiguresCache::trialMatingFigures(Id sire, Id dam)
{
    auto getting = table();
    const std::shared_ptr<const InbreedingTable> current = co_await getting;
    auto computing =
        runInBackground([current, sire, dam] { return trialMating(*current, sire, dam, listedAncestors); });
    co_return co_await computing;
}

QCoro::Task<QStringList> BreedingFiguresCache::parentWarnings(OffspringInForm offspring, Id parent, ParentPlace role)
{
    auto getting = table();
    const std::shared_ptr<const InbreedingTable> current = co_await getting;
    auto computing = runInBackground([current, offspring, parent, role] {
        return kinlark::parentWarnings(current->graph(), offspring, parent, role);
    });
    co_return co_await computing;
}

QCoro::Task<std::vector<PedigreeProblem>> BreedingFiguresCache::pedigreeProblems()
{
    auto getting = table();
    const std::shared_ptr<const InbreedingTable> current = co_await getting;
    auto computing = runInBackground([current] { return checkPedigrees(current->graph(), current->order()); });
    co_return co_await computing;
}

} // namespace kinlark
