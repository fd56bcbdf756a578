/*
 * Writes the whole register as CSV into a device through one buffered writer. RecordWriter first
 * indexes the register: animals by id for parent lookups, breed names by id, one column per custom
 * field with its index by field id, and stored values grouped by animal. It then emits the header
 * and one record per animal sorted by lower-cased name. Cells go through appendCsvCell into a byte
 * buffer that is written to the device once it reaches a megabyte, and once more at the end.
 */
#include "exchange/csv_export.h"

#include "exchange/cell_values.h"
#include "exchange/column_mapping.h"

#include <QHash>

#include <csv.h>

#include <algorithm>
#include <unordered_map>

namespace kinlark {

namespace {

// Buffered bytes that trigger a write to the device; the last record may leave the buffer larger
// than this before it is flushed.
constexpr qsizetype flushBytes = 1 << 20;
const QByteArray recordEnd = QByteArrayLiteral("\r\n");

// Separators the reader can detect (comma, semicolon, tab) are all quoted so that the file reads
// back the same whichever one a reader picks. For example, "Rex" stays bare, while " Rex" and
// "a;b" are quoted. An empty cell is never quoted.
bool needsQuotes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    const auto isEdgeBlank = [](char byte) { return byte == ' ' || byte == '\t'; };
    if (isEdgeBlank(bytes.front()) || isEdgeBlank(bytes.back()))
        return true;
    for (const char byte : bytes) {
        if (byte == ',' || byte == ';' || byte == '\t' || byte == '"' || byte == '\r' || byte == '\n')
            return true;
    }
    return false;
}

// For example, a midnight value becomes only its "yyyy-MM-dd" date, while any other time of day
// goes out as the full ISO text.
QString dateText(const LocalDateTime &date)
{
    // A date picked in the form is midnight; any other time of day is kept whole.
    if (date.timeOfDay() == 0)
        return date.date().toString(QStringLiteral("yyyy-MM-dd"));
    return date.toIsoString();
}

// One custom field column: the field, and the name of the breed whose columns it sits among.
struct FieldColumn
{
    const CustomField *field = nullptr;
    QString breedName;
};

class RecordWriter
{
public:
    // The writer keeps references to `contents` and `device`, so both must outlive it.
    RecordWriter(const RegisterContents &contents, QIODevice &device) : _contents(contents), _device(device)
    {
        for (const Animal &animal : contents.animals) {
            if (animal.id)
                _animals.insert(*animal.id, &animal);
        }
        QHash<Id, QString> breedNames;
        for (const Breed &breed : contents.breeds) {
            if (breed.id)
                breedNames.insert(*breed.id, breed.name);
        }
        _breedNames = breedNames;
        // Breeds by name, each breed's fields by display order.
        for (const Breed &breed : contents.breeds) {
            std::vector<const CustomField *> fields;
            for (const CustomField &field : contents.fields) {
                if (breed.id && field.breedId == *breed.id)
                    fields.push_back(&field);
            }
            std::stable_sort(fields.begin(), fields.end(), [](const CustomField *a, const CustomField *b) {
                return a->displayOrder < b->displayOrder;
            });
            for (const CustomField *field : fields) {
                // A field without an id still gets a column but no index entry, so its column
                // always stays empty.
                if (field->id)
                    _fieldColumn.insert(*field->id, _fields.size());
                _fields.push_back({field, breed.name});
            }
        }
        // Values are grouped per animal so that writeAnimal looks up only one animal's values.
        for (const StoredValue &value : contents.values)
            _values[value.animalId].push_back(&value);
    }

    void writeAll()
    {
        writeHeader();
        // Sorting copies of the lower-cased names keeps toLower out of each comparison. The stable
        // sort keeps animals with equal names in register order.
        std::vector<std::pair<QString, const Animal *>> order;
        order.reserve(_contents.animals.size());
        for (const Animal &animal : _contents.animals)
            order.emplace_back(animal.name.toLower(), &animal);
        std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[key, animal] : order)
            writeAnimal(*animal);
        // Writes whatever remains below the flush threshold.
        flush(true);
    }

private:
    void writeHeader()
    {
        // The order here must match the cells in writeAnimal: nine fixed columns, then the field
        // columns, then photo.
        for (const ColumnRole role :
             {ColumnRole::id, ColumnRole::name, ColumnRole::sex, ColumnRole::dateOfBirth, ColumnRole::sireId,
              ColumnRole::sire, ColumnRole::damId, ColumnRole::dam, ColumnRole::breed})
            cell(exportHeader(role));
        for (const FieldColumn &column : _fields)
            cell(withFormulaGuard(
                customFieldHeader(column.breedName, column.field->fieldName, FieldDefinition::of(*column.field))));
        cell(exportHeader(ColumnRole::photo));
        endRecord();
    }

    void parentCells(OptionalId parentId)
    {
        // An id of 0 or one that matches no animal gives two empty cells, so the record keeps its
        // width.
        const Animal *parent = parentId && *parentId != 0 ? _animals.value(*parentId) : nullptr;
        cell(parent ? QString::number(*parent->id) : QString());
        cell(parent ? withFormulaGuard(parent->name) : QString());
    }

    void writeAnimal(const Animal &animal)
    {
        cell(animal.id ? QString::number(*animal.id) : QString());
        cell(withFormulaGuard(animal.name));
        cell(sexExportWord(animal.sex));
        cell(dateText(animal.dateOfBirth));
        parentCells(animal.sireId);
        parentCells(animal.damId);
        // A breed id that names no known breed is exported as no breed, and then no field values
        // are written.
        const bool hasBreed = animal.breedId && _breedNames.contains(*animal.breedId);
        cell(hasBreed ? withFormulaGuard(_breedNames.value(*animal.breedId)) : QString());
        // Sized to the field columns so that every record has as many cells as the header; fields
        // without a value stay empty.
        std::vector<QString> values(_fields.size());
        if (hasBreed && animal.id) {
            const auto found = _values.find(*animal.id);
            if (found != _values.end()) {
                for (const StoredValue *value : found->second) {
                    const auto column = _fieldColumn.constFind(value->fieldId);
                    if (column == _fieldColumn.constEnd())
                        continue;
                    const CustomField &field = *_fields[*column].field;
                    // A value for a field of another breed is dropped. If one field has two
                    // values, the later one wins.
                    if (field.breedId != *animal.breedId)
                        continue;
                    // Only free text and dropdown values get the formula guard; other kinds are
                    // written as stored.
                    const bool text =
                        field.fieldType == CustomFieldType::text || field.fieldType == CustomFieldType::dropdown;
                    values[*column] = text ? withFormulaGuard(value->value) : value->value;
                }
            }
        }
        for (const QString &value : values)
            cell(value);
        cell(animal.photoPath.value_or(QString()));
        endRecord();
    }

    void cell(const QString &text)
    {
        // A comma goes before each cell except the first of a record.
        if (!_firstCell)
            _buffer.append(',');
        _firstCell = false;
        appendCsvCell(_buffer, text);
    }

    void endRecord()
    {
        _buffer.append(recordEnd);
        _firstCell = true;
        flush(false);
    }

    void flush(bool always)
    {
        if (!always && _buffer.size() < flushBytes)
            return;
        // On a short write the buffer is kept and CsvWriteError is thrown, so the device may hold
        // a partial file.
        if (_device.write(_buffer) != _buffer.size())
            throw CsvWriteError(_device.errorString());
        _buffer.clear();
    }

    const RegisterContents &_contents;
    QIODevice &_device;
    QHash<Id, const Animal *> _animals;
    QHash<Id, QString> _breedNames;
    std::vector<FieldColumn> _fields;
    QHash<Id, std::size_t> _fieldColumn;
    std::unordered_map<Id, std::vector<const StoredValue *>> _values;
    QByteArray _buffer;
    bool _firstCell = true;
};

} // namespace

void appendCsvCell(QByteArray &record, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (!needsQuotes(bytes)) {
        record.append(bytes);
        return;
    }
    // Two passes through libcsv: with no destination it returns the quoted length, and the second
    // call writes into the space just reserved at the end of the record.
    const std::size_t size = csv_write(nullptr, 0, bytes.constData(), std::size_t(bytes.size()));
    const qsizetype start = record.size();
    record.resize(start + qsizetype(size));
    csv_write(record.data() + start, size, bytes.constData(), std::size_t(bytes.size()));
}

QString CsvExport::defaultFileName(QDate today)
{
    return QStringLiteral("animals-") + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
}

void CsvExport::write(const RegisterContents &contents, QIODevice &device)
{
    // A CsvWriteError from the device passes out of here to the caller.
    RecordWriter(contents, device).writeAll();
}

} // namespace kinlark
