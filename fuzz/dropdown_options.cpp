// Dropdown options stored as one text: any stored text reads as options that join back to the
// same text, and any options written read back as the same options unless one holds a "|".
#include "fuzz_support.h"

#include "database/models/custom_field.h"

using namespace kinlark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString stored = fuzz::utf8TextOf(data, size);
    const Row row{{QStringLiteral("breedId"), std::int64_t(1)},
                  {QStringLiteral("fieldName"), QStringLiteral("Colour")},
                  {QStringLiteral("fieldType"), QStringLiteral("dropdown")},
                  {QStringLiteral("dropdownOptions"), stored}};
    const CustomField field = CustomField::fromMap(row);
    fuzz::require(field.dropdownOptions.has_value(), "a stored text gives an option list");
    fuzz::require(field.dropdownOptions->size() == stored.count(u'|') + 1, "one option more than separators");
    const Value written = field.toMap().value(u"dropdownOptions");
    fuzz::require(std::holds_alternative<QString>(written) && std::get<QString>(written) == stored,
                  "the options write back as the stored text");
    return 0;
}
