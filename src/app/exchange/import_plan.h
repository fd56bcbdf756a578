#pragma once

#include "database/models/exchange_data.h"
#include "exchange/cell_values.h"
#include "exchange/column_mapping.h"
#include "exchange/text_encoding.h"

#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kinlark {

enum class ParentRole { sire, dam };

// An animal a parent cell may stand for: a record of the file (by its index among the file's
// records) or a stored animal (by id).
struct ParentCandidate
{
    enum class Kind { record, stored };
    Kind kind = Kind::record;
    std::int64_t value = 0;
    QString label;

    friend bool operator==(const ParentCandidate &a, const ParentCandidate &b)
    {
        return a.kind == b.kind && a.value == b.value;
    }
};

// What the user decided in the preview. Records are counted by their index in the file's records.
struct ImportChoices
{
    ColumnMapping mapping;
    std::optional<DateOrder> dateOrder;
    std::map<std::pair<std::size_t, ParentRole>, ParentCandidate> parentPicks;
    std::set<std::size_t> includedDuplicates;
};

// A line of the file the preview lists: a record skipped, or imported with a warning.
struct ImportProblem
{
    qsizetype line = 0;
    bool skipped = false;
    QString reason;
};

// A parent name that matches more than one animal, or none: left unknown unless picked.
struct ParentQuestion
{
    std::size_t record = 0;
    qsizetype line = 0;
    ParentRole role = ParentRole::sire;
    QString text;
    std::vector<ParentCandidate> candidates;
};

// A record whose name and date of birth an animal in the register has already, or an earlier
// line of the file.
struct DuplicateRecord
{
    std::size_t record = 0;
    qsizetype line = 0;
    QString name;
    Id storedId = 0;
    bool included = false;
    // The earlier line of the file; 0 for an animal in the register.
    qsizetype twinLine = 0;
};

// Everything an import would do, worked out before anything is written.
struct ImportPlan
{
    TextEncoding encoding = TextEncoding::utf8;
    char separator = ',';
    // The order that was used for dates that read either way, and whether the user must still
    // choose it (the file has such dates and no choice was made).
    DateOrder dateOrder = DateOrder::dayFirst;
    bool dateOrderNeeded = false;

    ImportBatch batch;
    // For each animal of the batch: its record's index and the picture to copy as its photo
    // (empty for none).
    std::vector<std::size_t> batchRecords;
    QStringList photoSources;

    // Sorted by line.
    std::vector<ImportProblem> problems;
    std::vector<ParentQuestion> parentQuestions;
    std::vector<DuplicateRecord> duplicates;
    QStringList newFieldLabels;
    // The headers of the columns left unmapped ("Column 4" for one without a header).
    QStringList notImportedColumns;
    int skippedRecords = 0;
    int warnings = 0;

    std::size_t newAnimals() const { return batch.animals.size(); }
};

} // namespace kinlark
