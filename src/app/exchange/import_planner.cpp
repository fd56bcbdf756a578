/*
 * Works out, without touching the register, what importing a parsed CSV table would do, given the
 * register's contents and the user's choices. The constructor maps each column role to its first
 * column and collects the custom-field columns. plan() then runs fixed passes in order: date
 * order, breed index, record reading, sex and encoding warnings, unimported columns, duplicates,
 * parent index, mapped fields, animal building, field-type settling and loop search. Each pass
 * relies on the Record statuses and plan state left by earlier ones. Warnings and skips go into
 * one problem list, which is sorted by line at the end.
 */
#include "exchange/import_planner.h"

#include "exchange/cell_values.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

#include <algorithm>

namespace kinlark {

namespace {

QString quotedText(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// "line 4", "lines 7, 8", "lines 7, 8, … and 990 more".
QString linesText(const std::vector<qsizetype> &lines)
{
    // Only ten line numbers are written out, so for 12 lines the text ends in " and 2 more".
    constexpr std::size_t shown = 10;
    QStringList numbers;
    for (std::size_t index = 0; index < lines.size() && index < shown; ++index)
        numbers.append(QString::number(lines[index]));
    QString text = (lines.size() == 1 ? QStringLiteral("line ") : QStringLiteral("lines ")) + numbers.join(u", ");
    if (lines.size() > shown)
        text += QStringLiteral(" and %1 more").arg(lines.size() - shown);
    return text;
}

} // namespace

// The default PhotoCheck fails first for a missing path or a folder, then for a file no image
// handler accepts. `reason` is dereferenced on failure, so it must not be null.
bool isReadablePicture(const QString &path, QString *reason)
{
    const QFileInfo file(path);
    if (!file.exists() || file.isDir()) {
        *reason = QStringLiteral("no picture at %1").arg(path);
        return false;
    }
    QImageReader reader(path);
    // Only the format is probed here; the picture is not decoded.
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
    // -1 marks a role with no column, for which cell() returns the empty string.
    _columns.fill(-1);
    // Columns past the header get no role, even when the mapping is longer.
    for (std::size_t column = 0; column < _choices.mapping.size() && qsizetype(column) < _table.header.size();
         ++column) {
        const ColumnRole role = _choices.mapping[column].role;
        // Custom fields may take any number of columns; each other role keeps only its first
        // column, so a second name column is ignored.
        if (role == ColumnRole::customField)
            _fieldColumns.push_back(column);
        else if (role != ColumnRole::unmapped && _columns[std::size_t(role)] < 0)
            _columns[std::size_t(role)] = qsizetype(column);
    }
}

// The plan is moved out at the end, so the planner's own copy is left moved-from.
ImportPlan ImportPlanner::plan()
{
    _plan.encoding = _table.encoding;
    _plan.separator = _table.separator;
    // One Record per table record, each starting as rejected, indexed in step with _table.records.
    _records.resize(_table.records.size());
    // readRecords parses dates of birth with this order, so it must be set first.
    chooseDateOrder();
    indexBreeds();
    readRecords();
    reportUnknownSexes();
    reportWindows1252Lines();
    listColumnsNotImported();
    // Duplicates must be marked before indexParents, which leaves repeats of earlier lines out of
    // the name index, and before buildAnimals, which numbers only accepted records.
    markDuplicates();
    indexParents();
    createMappedFields();
    buildAnimals();
    // This must follow buildAnimals, because it needs every value given to each added field.
    settleNewFieldTypes();
    findLoops();
    // stable_sort keeps the order in which passes raised problems on the same line.
    std::stable_sort(_plan.problems.begin(), _plan.problems.end(),
                     [](const ImportProblem &a, const ImportProblem &b) { return a.line < b.line; });
    return std::move(_plan);
}

const QString &ImportPlanner::cell(std::size_t record, ColumnRole role) const
{
    const qsizetype column = _columns[std::size_t(role)];
    const QStringList &cells = _table.records[record].cells;
    // The reference is to a table cell or to the member _empty, so it stays valid while the
    // planner and table live.
    return column >= 0 && column < cells.size() ? cells[column] : _empty;
}

const QString &ImportPlanner::cellAt(std::size_t record, std::size_t column) const
{
    const QStringList &cells = _table.records[record].cells;
    // A short record yields the empty string rather than an out-of-range access.
    return qsizetype(column) < cells.size() ? cells[qsizetype(column)] : _empty;
}

// The column's header as the preview shows it.
QString ImportPlanner::columnName(std::size_t column) const
{
    const QString header = _table.header.value(qsizetype(column));
    // value() gives an empty string past the header, so such a column is named by its 1-based
    // position, e.g. column index 2 becomes "Column 3".
    return header.trimmed().isEmpty() ? QStringLiteral("Column %1").arg(column + 1) : header;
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

// A skip only logs and counts; the record's status is set by the caller's path: readRecord leaves
// it rejected, duplicate marking sets duplicate.
void ImportPlanner::skip(std::size_t record, const QString &reason)
{
    _plan.problems.push_back({_table.records[record].line, true, reason});
    ++_plan.skippedRecords;
}

// Day-first or month-first: what the user chose, else what the dates themselves allow. When they
// allow both, the user is asked, and day-first stands in until then.
void ImportPlanner::chooseDateOrder()
{
    // An explicit choice wins without any date being looked at.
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
    // Month-first is chosen only when some date fits only month-first and none fits only
    // day-first; when both kinds occur, day-first stands in and a question is raised.
    _plan.dateOrder = monthFirst && !dayFirst ? DateOrder::monthFirst : DateOrder::dayFirst;
    // The question is also raised when dates fit either order and none fits only one, since
    // nothing decides.
    _plan.dateOrderNeeded = (dayFirst && monthFirst) || (either && !dayFirst && !monthFirst);
}

void ImportPlanner::readRecords()
{
    for (std::size_t record = 0; record < _table.records.size(); ++record) {
        if (readRecord(record))
            _records[record].status = Record::Status::accepted;
    }
}

// Spreadsheets leave out empty cells at a record's end and some programs add empty ones: only a
// surplus cell with text is refused.
bool ImportPlanner::hasCellsThatFit(std::size_t index)
{
    // With a 5-column header, a record whose cells 6 and 7 are empty passes, while text in cell 6
    // skips it with "7 cells where the header has 5".
    const QStringList &cells = _table.records[index].cells;
    for (qsizetype column = _table.header.size(); column < cells.size(); ++column) {
        if (!cells[column].trimmed().isEmpty()) {
            skip(index, QStringLiteral("%1 cells where the header has %2").arg(cells.size()).arg(_table.header.size()));
            return false;
        }
    }
    QStringList tooLong;
    // Every cell is checked, and all too-long columns are named in one skip message.
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (cells[column].size() > maximumCellCharacters)
            tooLong.append(quotedText(columnName(std::size_t(column))));
    }
    if (tooLong.isEmpty())
        return true;
    skip(index,
         QStringLiteral("the %1 %2 %3 longer than %4 characters")
             .arg(tooLong.size() == 1 ? QStringLiteral("cell of column") : QStringLiteral("cells of columns"),
                  tooLong.join(QStringLiteral(", ")),
                  tooLong.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                  QLocale(QLocale::English).toString(maximumCellCharacters)));
    return false;
}

bool ImportPlanner::readRecord(std::size_t index)
{
    // The checks run in order and the first failure ends the record, so it gets at most one skip
    // reason here.
    if (!hasCellsThatFit(index))
        return false;
    Record &record = _records[index];
    // Not trimmed: the reader trimmed an unquoted cell, and a quoted one keeps its blanks.
    record.name = withoutFormulaGuard(cell(index, ColumnRole::name));
    if (record.name.isEmpty()) {
        skip(index, QStringLiteral("no name"));
        return false;
    }
    const QString &born = cell(index, ColumnRole::dateOfBirth);
    if (born.trimmed().isEmpty()) {
        skip(index, QStringLiteral("no date of birth"));
        return false;
    }
    // The order comes from chooseDateOrder, which ran before this pass.
    const std::optional<LocalDateTime> date = readDate(born, _plan.dateOrder);
    if (!date) {
        skip(index, QStringLiteral("the date of birth %1 is not a date").arg(quotedText(born.trimmed())));
        return false;
    }
    record.dateOfBirth = *date;
    const QString &sex = cell(index, ColumnRole::sex);
    // A sex that sexCode gives no code for imports as "u" and is grouped for a single warning.
    if (const std::optional<QString> code = sexCode(sex)) {
        record.sex = *code;
    } else {
        record.sex = QStringLiteral("u");
        // Grouped by folded text, so "Mare" and "mare" share one warning, which shows the first
        // record's spelling.
        UnknownSex &unknown = _unknownSexes[sex.trimmed().toCaseFolded()];
        if (unknown.records.empty())
            unknown.text = sex.trimmed();
        unknown.records.push_back(index);
    }
    record.breed = withoutFormulaGuard(cell(index, ColumnRole::breed).trimmed());
    return true;
}

// Each sex word Kinlark does not know is listed once, with its lines.
void ImportPlanner::reportUnknownSexes()
{
    // One warning per group, filed on its first record's line with every line listed; the final
    // sort puts them in line order.
    for (const UnknownSex &unknown : std::as_const(_unknownSexes)) {
        std::vector<qsizetype> lines;
        lines.reserve(unknown.records.size());
        for (const std::size_t record : unknown.records)
            lines.push_back(_table.records[record].line);
        warn(unknown.records.front(),
             QStringLiteral("the sex %1 is not one Kinlark knows: imported as unknown (%2)")
                 .arg(quotedText(unknown.text), linesText(lines)));
    }
}

void ImportPlanner::reportWindows1252Lines()
{
    for (const qsizetype line : _table.windows1252Lines)
        warnAt(line, QStringLiteral("some of its cells are not UTF-8, so they were read as Windows-1252"));
}

void ImportPlanner::listColumnsNotImported()
{
    // A column is unimported when its mapping is missing or unmapped.
    for (std::size_t column = 0; column < std::size_t(_table.header.size()); ++column) {
        if (column >= _choices.mapping.size() || _choices.mapping[column].role == ColumnRole::unmapped)
            _plan.notImportedColumns.append(columnName(column));
    }
}

// A record is a duplicate when an animal of the register, or an earlier record of the file, has
// its name and date of birth; the user may include it all the same.
void ImportPlanner::markDuplicates()
{
    // Register animals are indexed by exact name, so matching here is case-sensitive, unlike the
    // parent lookups.
    QHash<QString, std::vector<const Animal *>> stored;
    for (const Animal &animal : _contents.animals)
        stored[animal.name].push_back(&animal);
    for (std::size_t index = 0; index < _records.size(); ++index) {
        Record &record = _records[index];
        // Only records still accepted can be duplicates.
        if (record.status != Record::Status::accepted)
            continue;
        const auto found = stored.constFind(record.name);
        if (found == stored.constEnd())
            continue;
        for (const Animal *animal : *found) {
            // Only the calendar date is compared, so a time of birth makes no difference.
            if (animal->dateOfBirth.date() != record.dateOfBirth.date())
                continue;
            // An included duplicate stays accepted but is still listed, so the user can change the
            // choice.
            const bool included = _choices.includedDuplicates.count(index) > 0;
            _plan.duplicates.push_back({index, _table.records[index].line, record.name, *animal->id, included});
            if (!included) {
                record.status = Record::Status::duplicate;
                record.storedTwin = *animal->id;
                skip(index,
                     QStringLiteral("%1, born %2, is already in the register")
                         .arg(record.name, record.dateOfBirth.date().toString(Qt::ISODate)));
            }
            // Only the first stored animal with the same date is reported.
            break;
        }
    }
    // Runs after the register check, so a record already marked as a register duplicate is not
    // also reported as a repeat in the file.
    markRepeatsInTheFile();
}

void ImportPlanner::markRepeatsInTheFile()
{
    // Keyed by exact name and calendar date; the first accepted record of each pair is the twin of
    // all later ones.
    QHash<std::pair<QString, QDate>, std::size_t> first;
    for (std::size_t index = 0; index < _records.size(); ++index) {
        Record &record = _records[index];
        if (record.status != Record::Status::accepted)
            continue;
        const auto key = std::pair(record.name, record.dateOfBirth.date());
        const auto found = first.constFind(key);
        if (found == first.constEnd()) {
            first.insert(key, index);
            continue;
        }
        const qsizetype twinLine = _table.records[*found].line;
        const bool included = _choices.includedDuplicates.count(index) > 0;
        // A stored id of 0 plus the twin's line marks a repeat in the file rather than of the
        // register.
        _plan.duplicates.push_back({index, _table.records[index].line, record.name, 0, included, twinLine});
        // An included repeat stays accepted but is not made a new first, so a third copy still
        // points to the first line.
        if (included)
            continue;
        record.status = Record::Status::duplicate;
        // fileTwin lets refFor send parents naming this line to its twin.
        record.fileTwin = *found;
        skip(index,
             QStringLiteral("%1, born %2, is on line %3 already")
                 .arg(record.name, record.dateOfBirth.date().toString(Qt::ISODate))
                 .arg(twinLine));
    }
}

void ImportPlanner::buildAnimals()
{
    // Batch indexes are assigned in a first pass so parentOf can refer to the animal of a later
    // record before that animal is built.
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
        // batchRecords and photoSources grow with the animals, so index i of each describes the
        // same animal.
        _plan.batchRecords.push_back(index);
        _plan.photoSources.append(photoSource(index));
    }
}

QString ImportPlanner::photoSource(std::size_t record)
{
    const QString text = cell(record, ColumnRole::photo).trimmed();
    if (text.isEmpty())
        return {};
    // A relative path is joined to the base folder, e.g. "img/a.jpg" with base "/data" gives
    // "/data/img/a.jpg".
    const QString path = QDir::isAbsolutePath(text) ? text : QDir(_baseFolder).filePath(text);
    QString reason;
    // With no check set, any non-empty path is kept; a failed check drops only the photo, not the
    // animal.
    if (_photoCheck && !_photoCheck(path, &reason)) {
        warn(record, QStringLiteral("imported without a photo: ") + reason);
        return {};
    }
    return path;
}

} // namespace kinlark
