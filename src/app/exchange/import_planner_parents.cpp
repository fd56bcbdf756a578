/*
 * Resolves each imported animal's sire and dam, and reports parent loops among the file's animals.
 * indexParents builds lookups of the file's ids, of kept records by folded name, of skipped
 * records by folded name and of register animals by folded name. parentOf, called from
 * buildAnimals, tries this file's id column, then names among the file's records, then the
 * register, and lets a user's pick override; unresolved names become questions. refFor turns a
 * candidate into a batch, register or empty reference, following duplicates to their twin.
 */
#include "exchange/import_planner.h"

#include "breeding/parent_loops.h"
#include "exchange/cell_values.h"
#include "exchange/parent_search.h"

namespace kinlark {

namespace {

QString roleWord(ParentRole role)
{
    return role == ParentRole::sire ? QStringLiteral("sire") : QStringLiteral("dam");
}

QString bornText(const LocalDateTime &date)
{
    return date.date().toString(Qt::ISODate);
}

} // namespace

void ImportPlanner::indexParents()
{
    for (std::size_t index = 0; index < _records.size(); ++index) {
        const QString id = cell(index, ColumnRole::id).trimmed();
        // The first record with an id owns it; a later one never replaces it, and warns unless
        // that later record is itself rejected.
        if (!id.isEmpty()) {
            const auto found = _recordsById.constFind(id);
            if (found == _recordsById.constEnd())
                _recordsById.insert(id, index);
            else if (_records[index].status != Record::Status::rejected)
                warn(index,
                     QStringLiteral("the id %1 is on line %2 too: parents with this id are that line's")
                         .arg(id)
                         .arg(_table.records[*found].line));
        }
        const Record &record = _records[index];
        // Skipped records are kept apart so warnUnknownParent can say why a parent name finds
        // nobody.
        if (record.status == Record::Status::rejected)
            _skippedByName[withoutFormulaGuard(cell(index, ColumnRole::name)).toCaseFolded()].push_back(index);
        else if (!record.fileTwin)
            // A repeat of an earlier line is found through that line.
            _recordsByName[record.name.toCaseFolded()].push_back(index);
    }
    // Register animals are indexed by position in _contents.animals, not by id.
    for (std::size_t index = 0; index < _contents.animals.size(); ++index)
        _storedByName[_contents.animals[index].name.toCaseFolded()].push_back(index);
}

ParentCandidate ImportPlanner::recordCandidate(std::size_t record) const
{
    // Name, line and date of birth let same-named candidates be told apart.
    return {ParentCandidate::Kind::record, std::int64_t(record),
            QStringLiteral("%1 (line %2, born %3)")
                .arg(_records[record].name)
                .arg(_table.records[record].line)
                .arg(bornText(_records[record].dateOfBirth))};
}

std::vector<ParentCandidate> ImportPlanner::candidatesNamed(const QString &name, ParentRole role,
                                                            std::size_t self) const
{
    std::vector<ParentCandidate> candidates;
    const QString key = name.toCaseFolded();
    // File records come first; when any of them fits, the register is not searched.
    for (const std::size_t record : _recordsByName.value(key)) {
        // The animal itself, and a record whose sex canBeParent refuses for this role, are left
        // out.
        if (record != self && canBeParent(_records[record].sex, role))
            candidates.push_back(recordCandidate(record));
    }
    if (!candidates.empty())
        return candidates;
    for (const std::size_t index : _storedByName.value(key)) {
        const Animal &animal = _contents.animals[index];
        if (canBeParent(animal.sex, role))
            candidates.push_back(registerParentCandidate(animal));
    }
    return candidates;
}

RecordRef ImportPlanner::refFor(const ParentCandidate &candidate) const
{
    if (candidate.kind == ParentCandidate::Kind::stored)
        return RecordRef::stored(candidate.value);
    const std::size_t record = std::size_t(candidate.value);
    // A record index outside the file gives no parent.
    if (record >= _records.size())
        return {};
    switch (_records[record].status) {
    case Record::Status::accepted:
        return RecordRef::added(_records[record].batchIndex);
    case Record::Status::duplicate:
        // A repeat of an earlier line resolves through that line; a duplicate of the register
        // resolves to the stored twin.
        if (const std::optional<std::size_t> twin = _records[record].fileTwin)
            return refFor({ParentCandidate::Kind::record, std::int64_t(*twin), {}});
        return RecordRef::stored(_records[record].storedTwin);
    // A rejected record gives no parent.
    case Record::Status::rejected:
        break;
    }
    return {};
}

// A pick of the user's stands; a name that matches several animals or none stays among the
// questions even when picked, so that the pick can be changed.
RecordRef ImportPlanner::parentOf(std::size_t record, ParentRole role)
{
    const auto pickFound = _choices.parentPicks.find({record, role});
    const ParentCandidate *pick = pickFound != _choices.parentPicks.end() ? &pickFound->second : nullptr;
    const QString word = roleWord(role);
    const QString id = cell(record, role == ParentRole::sire ? ColumnRole::sireId : ColumnRole::damId).trimmed();
    const QString name =
        withoutFormulaGuard(cell(record, role == ParentRole::sire ? ColumnRole::sire : ColumnRole::dam));
    // A matching id decides even when a name is given too; a pick still overrides it.
    if (!id.isEmpty()) {
        const auto found = _recordsById.constFind(id);
        if (found != _recordsById.constEnd()) {
            if (pick)
                return refFor(*pick);
            const RecordRef ref = refFor({ParentCandidate::Kind::record, std::int64_t(*found), {}});
            // The id's record was skipped, so the parent stays unknown and the warning names its
            // line.
            if (ref.isNone())
                warn(record,
                     QStringLiteral("the %1 id %2 is the animal of line %3, which is skipped: %1 left unknown")
                         .arg(word, id)
                         .arg(_table.records[*found].line));
            return ref;
        }
        // An unmatched id with no name leaves only a pick; with a name, the lookup falls through
        // to names.
        if (name.isEmpty()) {
            if (pick)
                return refFor(*pick);
            warn(record, QStringLiteral("no animal of this file has the %1 id %2: %1 left unknown").arg(word, id));
            return {};
        }
    }
    // With neither id match nor name, only a pick gives a parent, and no question is asked.
    if (name.isEmpty())
        return pick ? refFor(*pick) : RecordRef();
    std::vector<ParentCandidate> candidates = candidatesNamed(name, role, record);
    // A single candidate decides without a question; a pick still overrides it.
    if (candidates.size() == 1)
        return refFor(pick ? *pick : candidates.front());
    // Once the user has picked, the warnings are left out, but the question is still added so the
    // pick can change.
    if (!pick && candidates.empty())
        warnUnknownParent(record, role, name);
    else if (!pick)
        warn(record,
             QStringLiteral("%3 animals are named \"%2\": %1 left unknown unless you pick one")
                 .arg(word, name)
                 .arg(candidates.size()));
    _plan.parentQuestions.push_back({record, _table.records[record].line, role, name, std::move(candidates)});
    return pick ? refFor(*pick) : RecordRef();
}

// A parent name that no animal has: the animal itself, a line that is skipped, or nobody.
void ImportPlanner::warnUnknownParent(std::size_t record, ParentRole role, const QString &name)
{
    const QString word = roleWord(role);
    const QString key = name.toCaseFolded();
    // Folded names are compared, so "Bess" naming "bess" as its dam counts as its own parent.
    if (_records[record].name.toCaseFolded() == key) {
        warn(record, QStringLiteral("%1 is named as its own %2").arg(_records[record].name, word));
        return;
    }
    // Only the first skipped record of that name is cited.
    if (const auto skipped = _skippedByName.constFind(key); skipped != _skippedByName.constEnd()) {
        warn(record,
             QStringLiteral("%1 (line %2) is not imported: %3 left unknown")
                 .arg(name)
                 .arg(_table.records[skipped->front()].line)
                 .arg(word));
        return;
    }
    warn(record, QStringLiteral("no animal is named \"%2\": %1 left unknown").arg(word, name));
}

void ImportPlanner::findLoops()
{
    const std::vector<NewAnimal> &animals = _plan.batch.animals;
    // Gives the batch index of the sire (which 0) or the dam (1) when that parent is added by this
    // import, and -1 for a stored or missing parent.
    const auto parentInFile = [&animals](int animal, int which) {
        const RecordRef &parent = which == 0 ? animals[std::size_t(animal)].sire : animals[std::size_t(animal)].dam;
        return parent.kind == RecordRef::Kind::added ? int(parent.value) : -1;
    };
    const std::vector<bool> onLoop = animalsOnParentLoops(int(animals.size()), parentInFile);
    // A loop only gives a warning; the animals keep the parents the file gives them.
    for (std::size_t animal = 0; animal < onLoop.size(); ++animal) {
        if (onLoop[animal])
            warn(_plan.batchRecords[animal],
                 QStringLiteral("its parents in this file lead back to it (a loop): imported as the file has it"));
    }
}

} // namespace kinlark
