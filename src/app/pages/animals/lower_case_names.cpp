#include "pages/animals/lower_case_names.h"

#include <algorithm>

namespace kinlark {

void LowerCaseNames::append(const QString &name)
{
    if (_starts.empty())
        _starts.push_back(0);
    const std::u16string_view units = unitsOf(name);
    // Plain ASCII, by far the usual case, is lowered letter by letter; anything else goes
    // through Qt, whose full case mapping may change the length.
    if (std::all_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x80; })) {
        for (char16_t unit : units)
            _text.push_back(unit >= u'A' && unit <= u'Z' ? char16_t(unit - u'A' + u'a') : unit);
    } else {
        _text += unitsOf(name.toLower());
    }
    _starts.push_back(std::uint32_t(_text.size()));
}

std::vector<std::uint32_t> LowerCaseNames::matching(const std::vector<std::uint32_t> &candidates,
                                                    std::u16string_view lowerText) const
{
    // Candidates in a sort order visit the names out of memory order, so each name's start and
    // then its text are fetched ahead of their turn: the walk then waits on memory far less.
    constexpr std::size_t startsAhead = 16, textAhead = 8;
    std::vector<std::uint32_t> found;
    const std::size_t count = candidates.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + startsAhead < count)
            __builtin_prefetch(&_starts[candidates[i + startsAhead]]);
        if (i + textAhead < count)
            __builtin_prefetch(_text.data() + _starts[candidates[i + textAhead]]);
        if (contains(candidates[i], lowerText))
            found.push_back(candidates[i]);
    }
    return found;
}

} // namespace kinlark
