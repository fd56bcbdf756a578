// The date-of-birth reader on arbitrary text: it either refuses the text or gives a valid date
// whose written form reads back as the same date.
#include "fuzz_support.h"

#include "database/models/local_date_time.h"

using namespace kinlark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::utf8TextOf(data, size);
    const std::optional<LocalDateTime> parsed = LocalDateTime::parseIso(text);
    if (!parsed)
        return 0;
    fuzz::require(parsed->isValid(), "a parsed date is valid");
    const QString written = parsed->toIsoString();
    const std::optional<LocalDateTime> again = LocalDateTime::parseIso(written);
    fuzz::require(again && *again == *parsed, "the written form reads back as the same date");
    fuzz::require(again->toIsoString() == written, "writing is stable");
    return 0;
}
