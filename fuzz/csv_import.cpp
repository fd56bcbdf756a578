// CSV reading and import planning on arbitrary bytes: the reader either refuses the file with its
// own error or gives records in line order that, written out again, read back the same; the plan
// accounts for every record once and refers only to records it has.
#include "fuzz_support.h"

#include "exchange/csv_export.h"
#include "exchange/csv_reader.h"
#include "exchange/import_planner.h"

using namespace kinlark;

namespace {

// Gives the planner a register holding each kind of record: one animal, the breed "Collie", and
// two fields of that breed, a one-option dropdown and a date.
RegisterContents smallRegister()
{
    RegisterContents contents;
    Animal rex;
    rex.id = 1;
    rex.name = QStringLiteral("Rex");
    rex.sex = QStringLiteral("m");
    rex.dateOfBirth = LocalDateTime(QDate(2015, 1, 1));
    contents.animals.push_back(rex);
    Breed collie;
    collie.id = 1;
    collie.name = QStringLiteral("Collie");
    contents.breeds.push_back(collie);
    CustomField coat;
    coat.id = 1;
    coat.breedId = 1;
    coat.fieldName = QStringLiteral("Coat");
    coat.fieldType = CustomFieldType::dropdown;
    coat.dropdownOptions = QStringList{QStringLiteral("Rough")};
    CustomField shown = coat;
    shown.id = 2;
    shown.fieldName = QStringLiteral("Shown");
    shown.fieldType = CustomFieldType::date;
    contents.fields = {coat, shown};
    return contents;
}

// Decides whether the round-trip check applies. A header starting with U+FEFF, or any cell with a
// control character other than tab, CR or LF, makes it return false, and the round trip is then
// skipped.
bool writesBackPlainly(const CsvTable &table)
{
    if (!table.header.isEmpty() && table.header.front().startsWith(QChar(0xFEFF)))
        return false;
    const auto plain = [](const QStringList &cells) {
        for (const QString &cell : cells) {
            for (const QChar character : cell) {
                if (character.unicode() < 0x20 && character != u'\t' && character != u'\r' && character != u'\n')
                    return false;
            }
        }
        return true;
    };
    if (!plain(table.header))
        return false;
    for (const CsvRecord &record : table.records) {
        if (!plain(record.cells))
            return false;
    }
    return true;
}

// Writes cells separated by commas, each through appendCsvCell, and ends every line, the header's
// included, with CRLF.
QByteArray written(const CsvTable &table)
{
    QByteArray bytes;
    const auto record = [&bytes](const QStringList &cells) {
        for (qsizetype index = 0; index < cells.size(); ++index) {
            if (index > 0)
                bytes.append(',');
            appendCsvCell(bytes, cells[index]);
        }
        bytes.append("\r\n");
    };
    record(table.header);
    for (const CsvRecord &row : table.records)
        record(row.cells);
    return bytes;
}

// Checks only refs of kind added: their value must index the import's own list of that many items.
// With 3 added animals, 0 to 2 pass, while 3 or -1 abort; refs of other kinds pass unchecked.
void checkRecordRef(const RecordRef &ref, std::size_t added, const char *what)
{
    if (ref.kind == RecordRef::Kind::added)
        fuzz::require(ref.value >= 0 && std::size_t(ref.value) < added, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::ensureApplication();
    CsvTable table;
    try {
        // CsvReadError is the only refusal allowed; any other exception escapes and the fuzzer
        // reports it.
        table = CsvReader::readBytes(fuzz::bytesOf(data, size));
    } catch (const CsvReadError &) {
        return 0;
    }
    fuzz::require(!table.header.isEmpty() && !table.records.empty(), "a read file has a header and records");
    // Record lines must rise strictly, starting after the header line.
    qsizetype line = table.headerLine;
    for (const CsvRecord &record : table.records) {
        fuzz::require(record.line > line, "records come in line order");
        line = record.line;
    }
    if (writesBackPlainly(table)) {
        // Reading back the written bytes must not throw; a CsvReadError here would end the run as
        // a failure.
        const CsvTable again = CsvReader::readBytes(written(table));
        fuzz::require(again.header == table.header, "the header reads back the same");
        fuzz::require(again.records.size() == table.records.size(), "every record reads back");
        for (std::size_t index = 0; index < table.records.size(); ++index)
            fuzz::require(again.records[index].cells == table.records[index].cells, "a record reads back the same");
    }

    const RegisterContents contents = smallRegister();
    ImportChoices choices;
    // The column mapping is guessed from the header, with "Collie" as the one known breed name.
    choices.mapping = guessMapping(table.header, {QStringLiteral("Collie")});
    // The low bit of the first byte chooses month-first order, so inputs reach both date orders.
    if (size > 0 && (data[0] & 1))
        choices.dateOrder = DateOrder::monthFirst;
    const ImportPlan plan = ImportPlanner(table, contents, choices, QStringLiteral("/nonexistent"), {}).plan();
    // Each record must count once, either as a new animal or as a skipped record.
    fuzz::require(plan.newAnimals() + std::size_t(plan.skippedRecords) == table.records.size(),
                  "every record is imported or skipped, once");
    const std::size_t animals = plan.batch.animals.size();
    for (const NewAnimal &animal : plan.batch.animals) {
        fuzz::require(!animal.name.isEmpty() && animal.dateOfBirth.isValid(),
                      "an imported animal has a name and a date");
        checkRecordRef(animal.sire, animals, "a sire is an animal of the import");
        checkRecordRef(animal.dam, animals, "a dam is an animal of the import");
        // Breed refs are checked against the breeds the import itself adds.
        checkRecordRef(animal.breed, std::size_t(plan.batch.newBreeds.size()), "a breed is one of the import");
        for (const NewAnimalValue &value : animal.values)
            checkRecordRef(value.field, plan.batch.newFields.size(), "a field is one of the import");
    }
    // A new field's breed ref must also lie within the import's new breeds.
    for (const NewCustomField &field : plan.batch.newFields)
        checkRecordRef(field.breed, std::size_t(plan.batch.newBreeds.size()), "a new field's breed is known");
    return 0;
}
