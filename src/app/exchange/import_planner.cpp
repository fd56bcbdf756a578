#include "exchange/import_planner.h"

#include "exchange/cell_values.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace kinlark {

namespace {

QString quotedText(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

bool isReadablePicture(const QString &path, QString *reason)
{
    const QFileInfo file(path);
    if (!file.exists() || file.isDir()) {
        *reason = QStringLiteral("no picture at %1").arg(path);
        return false;
    }
    QImageReader reader(path);
    if (!reader.canRead()) {
        *reason = QStringLiteral("%1 is not a picture that can be read").arg(path);
        return false;
    }
    return true;
}

ImportPlanner::ImportPlanner(const CsvTable &table, const RegisterContents &contents, const ImportChoices &choices,
                             QString baseFolder, PhotoCheck photoCheck)
    : _table(table),
      _contents(contents),
      _choices(choices),
      _baseFolder(std::move(baseFolder)),
      _photoCheck(std::move(photoCheck))
{
    _columns.fill(-1);
    for (std::size_t column = 0; column < _choices.mapping.size() && qsizetype(column) < _table.header.size();
         ++column) {
        const ColumnRole role = _choices.mapping[column].role;
        if (role == ColumnRole::customField)
            _fieldColumns.push_back(column);
        else if (role != ColumnRole::unmapped && _columns[std::size_t(role)] < 0)
            _columns[std::size_t(role)] = qsizetype(column);
    }
}

ImportPlan ImportPlanner::plan()
{
    _plan.encoding = _table.encoding;
    _plan.separator = _table.separator;
    _records.resize(_table.records.size());
    chooseDateOrder();
    indexBreeds();
    readRecords();
    reportWindows1252Lines();
    markDuplicates();
    indexParents();
    createMappedFields();
    buildAnimals();
    settleNewFieldTypes();
    findLoops();
    std::stable_sort(_plan.problems.begin(), _plan.problems.end(),
                     [](const ImportProblem &a, const ImportProblem &b) { return a.line < b.line; });
    return std::move(_plan);
}

const QString &ImportPlanner::cell(std::size_t record, ColumnRole role) const
{
    const qsizetype column = _columns[std::size_t(role)];
    const QStringList &cells = _table.records[record].cells;
    return column >= 0 && column < cells.size() ? cells[column] : _empty;
}

void ImportPlanner::warn(std::size_t record, const QString &reason)
{
    warnAt(_table.records[record].line, reason);
}

void ImportPlanner::warnAt(qsizetype line, const QString &reason)
{
    _plan.problems.push_back({line, false, reason});
    ++_plan.warnings;
}

void ImportPlanner::skip(std::size_t record, const QString &reason)
{
    _plan.problems.push_back({_table.records[record].line, true, reason});
    ++_plan.skippedRecords;
}

// Day-first or month-first: what the user chose, else what the dates themselves allow. When they
// allow both, the user is asked, and day-first stands in until then.
void ImportPlanner::chooseDateOrder()
{
    if (_choices.dateOrder) {
        _plan.dateOrder = *_choices.dateOrder;
        return;
    }
    bool dayFirst = false;
    bool monthFirst = false;
    bool either = false;
    for (std::size_t record = 0; record < _table.records.size(); ++record) {
        switch (dateShape(cell(record, ColumnRole::dateOfBirth))) {
        case DateShape::dayFirstOnly:
            dayFirst = true;
            break;
        case DateShape::monthFirstOnly:
            monthFirst = true;
            break;
        case DateShape::eitherOrder:
            either = true;
            break;
        default:
            break;
        }
    }
    _plan.dateOrder = monthFirst && !dayFirst ? DateOrder::monthFirst : DateOrder::dayFirst;
    _plan.dateOrderNeeded = (dayFirst && monthFirst) || (either && !dayFirst && !monthFirst);
}

void ImportPlanner::readRecords()
{
    for (std::size_t record = 0; record < _table.records.size(); ++record) {
        if (readRecord(record))
            _records[record].status = Record::Status::accepted;
    }
}

bool ImportPlanner::readRecord(std::size_t index)
{
    const qsizetype cells = _table.records[index].cells.size();
    if (cells != _table.header.size()) {
        skip(index, QStringLiteral("%1 cells where the header has %2").arg(cells).arg(_table.header.size()));
        return false;
    }
    Record &record = _records[index];
    record.name = withoutFormulaGuard(cell(index, ColumnRole::name).trimmed());
    if (record.name.isEmpty()) {
        skip(index, QStringLiteral("no name"));
        return false;
    }
    const QString &born = cell(index, ColumnRole::dateOfBirth);
    if (born.trimmed().isEmpty()) {
        skip(index, QStringLiteral("no date of birth"));
        return false;
    }
    const std::optional<LocalDateTime> date = readDate(born, _plan.dateOrder);
    if (!date) {
        skip(index, QStringLiteral("the date of birth %1 is not a date").arg(quotedText(born.trimmed())));
        return false;
    }
    record.dateOfBirth = *date;
    const QString &sex = cell(index, ColumnRole::sex);
    if (const std::optional<QString> code = sexCode(sex)) {
        record.sex = *code;
    } else {
        record.sex = QStringLiteral("u");
        warn(index, QStringLiteral("the sex %1 is not one Kinlark knows: imported as unknown").arg(quotedText(sex)));
    }
    record.breed = withoutFormulaGuard(cell(index, ColumnRole::breed).trimmed());
    return true;
}

void ImportPlanner::reportWindows1252Lines()
{
    for (const qsizetype line : _table.windows1252Lines)
        warnAt(line, QStringLiteral("some of its cells are not UTF-8, so they were read as Windows-1252"));
}

void ImportPlanner::markDuplicates()
{
    QHash<QString, std::vector<const Animal *>> stored;
    for (const Animal &animal : _contents.animals)
        stored[animal.name].push_back(&animal);
    for (std::size_t index = 0; index < _records.size(); ++index) {
        Record &record = _records[index];
        if (record.status != Record::Status::accepted)
            continue;
        const auto found = stored.constFind(record.name);
        if (found == stored.constEnd())
            continue;
        for (const Animal *animal : *found) {
            if (animal->dateOfBirth.date() != record.dateOfBirth.date())
                continue;
            const bool included = _choices.includedDuplicates.count(index) > 0;
            _plan.duplicates.push_back({index, _table.records[index].line, record.name, *animal->id, included});
            if (!included) {
                record.status = Record::Status::duplicate;
                record.storedTwin = *animal->id;
                skip(index,
                     QStringLiteral("%1, born %2, is already in the register")
                         .arg(record.name, record.dateOfBirth.date().toString(Qt::ISODate)));
            }
            break;
        }
    }
}

void ImportPlanner::buildAnimals()
{
    std::size_t next = 0;
    for (Record &record : _records) {
        if (record.status == Record::Status::accepted)
            record.batchIndex = next++;
    }
    _plan.batch.animals.reserve(next);
    _plan.batchRecords.reserve(next);
    for (std::size_t index = 0; index < _records.size(); ++index) {
        const Record &record = _records[index];
        if (record.status != Record::Status::accepted)
            continue;
        NewAnimal animal;
        animal.name = record.name;
        animal.sex = record.sex;
        animal.dateOfBirth = record.dateOfBirth;
        animal.sire = parentOf(index, ParentRole::sire);
        animal.dam = parentOf(index, ParentRole::dam);
        if (!record.breed.isEmpty())
            animal.breed = breedRef(record.breed);
        addValues(index, animal);
        _plan.batch.animals.push_back(std::move(animal));
        _plan.batchRecords.push_back(index);
        _plan.photoSources.append(photoSource(index));
    }
}

QString ImportPlanner::photoSource(std::size_t record)
{
    const QString text = cell(record, ColumnRole::photo).trimmed();
    if (text.isEmpty())
        return {};
    const QString path = QDir::isAbsolutePath(text) ? text : QDir(_baseFolder).filePath(text);
    QString reason;
    if (_photoCheck && !_photoCheck(path, &reason)) {
        warn(record, QStringLiteral("imported without a photo: ") + reason);
        return {};
    }
    return path;
}

} // namespace kinlark
