#pragma once

#include "exchange/csv_table.h"
#include "exchange/import_plan.h"

#include <QHash>

#include <array>
#include <functional>

namespace kinlark {

// Whether a picture can be used as a photo; when not, says why.
using PhotoCheck = std::function<bool(const QString &path, QString *reason)>;
// The check a pick of a photo makes first: the file exists and is a picture Qt can read.
bool isReadablePicture(const QString &path, QString *reason);

// Works out what importing `table` into the register would do, as a pure computation: reads and
// checks every record, maps its cells by `choices.mapping`, matches parents (by this file's ids,
// then by name among the file's records, then in the register), finds duplicates (of the register
// and of earlier lines), new breeds, fields and options, and loops. Relative photo paths are
// taken from `baseFolder`. A record with fewer cells than the header has empty ones at its end;
// surplus empty cells are ignored, a surplus cell with text, or a cell longer than
// `maximumCellCharacters`, skips the record.
class ImportPlanner
{
public:
    ImportPlanner(const CsvTable &table, const RegisterContents &contents, const ImportChoices &choices,
                  QString baseFolder, PhotoCheck photoCheck = &isReadablePicture);

    ImportPlan plan();

    static constexpr qsizetype maximumCellCharacters = 10000;

private:
    struct Record
    {
        enum class Status { accepted, duplicate, rejected };
        Status status = Status::rejected;
        QString name;
        QString sex;
        LocalDateTime dateOfBirth;
        QString breed;
        std::size_t batchIndex = 0;
        Id storedTwin = 0;
        // For a repeat of an earlier record of the file: that record.
        std::optional<std::size_t> fileTwin;
    };

    // A sex word Kinlark does not know, with the records that have it.
    struct UnknownSex
    {
        QString text;
        std::vector<std::size_t> records;
    };

    const QString &cell(std::size_t record, ColumnRole role) const;
    const QString &cellAt(std::size_t record, std::size_t column) const;
    QString columnName(std::size_t column) const;
    void warn(std::size_t record, const QString &reason);
    void warnAt(qsizetype line, const QString &reason);
    void skip(std::size_t record, const QString &reason);

    void chooseDateOrder();
    void readRecords();
    bool readRecord(std::size_t index);
    bool hasCellsThatFit(std::size_t index);
    void reportUnknownSexes();
    void reportWindows1252Lines();
    void listColumnsNotImported();
    void markDuplicates();
    void markRepeatsInTheFile();
    void buildAnimals();

    // Parents (import_planner_parents.cpp).
    void indexParents();
    RecordRef parentOf(std::size_t record, ParentRole role);
    void warnUnknownParent(std::size_t record, ParentRole role, const QString &name);
    RecordRef refFor(const ParentCandidate &candidate) const;
    std::vector<ParentCandidate> candidatesNamed(const QString &name, ParentRole role, std::size_t self) const;
    ParentCandidate recordCandidate(std::size_t record) const;
    void findLoops();

    // Breeds, fields and values (import_planner_fields.cpp).
    void indexBreeds();
    RecordRef breedRef(const QString &name);
    RecordRef fieldRef(const RecordRef &breed, const QString &breedName, const ColumnTarget &target);
    void createMappedFields();
    void addValues(std::size_t record, NewAnimal &animal);
    std::optional<QString> storedValue(std::size_t record, const RecordRef &field, const QString &label,
                                       const QString &text);
    std::optional<QString> guessedKindValue(std::size_t addedField, const QString &text);
    QString dropdownValue(std::size_t record, const RecordRef &field, const QString &label, const QString &text);
    void settleNewFieldTypes();

    // Photos.
    QString photoSource(std::size_t record);

    const CsvTable &_table;
    const RegisterContents &_contents;
    const ImportChoices &_choices;
    QString _baseFolder;
    PhotoCheck _photoCheck;
    ImportPlan _plan;

    std::vector<Record> _records;
    // The first column of each role; -1 for none.
    std::array<qsizetype, 12> _columns{};
    std::vector<std::size_t> _fieldColumns;
    QString _empty;
    QHash<QString, UnknownSex> _unknownSexes;

    // Parents: the file's ids, the file's records and the register's animals by folded name.
    QHash<QString, std::size_t> _recordsById;
    QHash<QString, std::vector<std::size_t>> _recordsByName;
    QHash<QString, std::vector<std::size_t>> _storedByName;
    QHash<QString, std::vector<std::size_t>> _skippedByName;

    // Breeds and fields, stored or added by this import. A breed is keyed by its reference's kind
    // and value.
    using BreedKey = std::pair<int, std::int64_t>;
    static BreedKey keyOf(const RecordRef &breed) { return {int(breed.kind), breed.value}; }
    QHash<QString, RecordRef> _breedsByName;
    QHash<QString, RecordRef> _breedsByFoldedName;
    // Each breed's fields, stored ones first, by exact and by folded name (the first of a name).
    struct BreedFields
    {
        QHash<QString, RecordRef> byName;
        QHash<QString, RecordRef> byFoldedName;
        void add(const QString &name, const RecordRef &field)
        {
            if (!byName.contains(name))
                byName.insert(name, field);
            const QString folded = name.toCaseFolded();
            if (!byFoldedName.contains(folded))
                byFoldedName.insert(folded, field);
        }
    };
    std::map<BreedKey, BreedFields> _fieldsOfBreed;
    std::map<BreedKey, std::int64_t> _nextDisplayOrder;
    std::map<Id, const CustomField *> _storedFieldsById;
    // For an added field whose header gives no definition: whether every value given for it so
    // far is a date, or a number.
    std::vector<char> _addedDeclared;
    std::vector<char> _addedAllDates;
    std::vector<char> _addedAllNumbers;
    std::vector<char> _addedAnyValue;
    std::map<Id, QStringList> _changedOptions;
};

} // namespace kinlark
