// Every record model's fromMap over arbitrary rows (any columns, any kinds of value, as a file
// written by another program may hold): it either refuses the row with RecordError or builds a
// model whose toMap reads back as the same model.
#include "fuzz_support.h"

#include "database/models/animal.h"
#include "database/models/breed.h"
#include "database/models/breeder_settings.h"
#include "database/models/custom_field.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>

using namespace kinlark;

namespace {

// The column names the models read. Choosing among them half the time gives rows that reach deeper
// into fromMap than random names would.
const std::array<const char *, 24> knownColumns = {"id",
                                                   "name",
                                                   "sex",
                                                   "dateOfBirth",
                                                   "sireId",
                                                   "damId",
                                                   "photoPath",
                                                   "pedigreePath",
                                                   "breedId",
                                                   "description",
                                                   "fieldName",
                                                   "fieldType",
                                                   "dropdownOptions",
                                                   "includeInPedigree",
                                                   "displayOrder",
                                                   "breederName",
                                                   "email",
                                                   "phone",
                                                   "address",
                                                   "website",
                                                   "animalId",
                                                   "customFieldId",
                                                   "value",
                                                   "depth"};

// Picks a null, integer, double, byte array or string value. Selectors 4 and 5 both give a string,
// so strings come twice as often.
Value anyValue(FuzzedDataProvider &input)
{
    switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0:
        return Value();
    case 1:
        return Value(input.ConsumeIntegral<std::int64_t>());
    case 2:
        return Value(input.ConsumeFloatingPoint<double>());
    case 3:
        return Value(QByteArray::fromStdString(input.ConsumeRandomLengthString(64)));
    default:
        return Value(QString::fromStdString(input.ConsumeRandomLengthString(64)));
    }
}

Row anyRow(FuzzedDataProvider &input)
{
    Row row;
    // Up to 16 columns, but the loop stops early once the input runs out.
    const int columns = input.ConsumeIntegralInRange(0, 16);
    for (int index = 0; index < columns && input.remaining_bytes() > 0; ++index) {
        // A coin flip picks a known column name or a random one of up to 16 bytes.
        const QString name = input.ConsumeBool()
            ? QString::fromLatin1(knownColumns[input.ConsumeIntegralInRange<std::size_t>(0, knownColumns.size() - 1)])
            : QString::fromStdString(input.ConsumeRandomLengthString(16));
        row.append(name, anyValue(input));
    }
    return row;
}

// Reads, writes, reads and writes again, then compares the two written rows. The check is that
// toMap's output reads back to itself, not that it equals the input row, which may hold unknown
// columns.
template <typename Model>
void readsBackEqual(const Row &row)
{
    // Only RecordError counts as a refusal; any other exception propagates and ends the run.
    try {
        const Model model = Model::fromMap(row);
        const Row written = model.toMap();
        const Row again = Model::fromMap(written).toMap();
        fuzz::require(again == written, "a model read from a row writes and reads back unchanged");
    } catch (const RecordError &) {
        // A row the model cannot read is refused; that is the expected answer for most rows.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // One row feeds all four models, so each meets the same columns and values.
    FuzzedDataProvider input(data, size);
    const Row row = anyRow(input);
    readsBackEqual<Animal>(row);
    readsBackEqual<Breed>(row);
    readsBackEqual<CustomField>(row);
    readsBackEqual<BreederSettings>(row);
    return 0;
}
