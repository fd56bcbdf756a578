#pragma once

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace kinlark {

// Names turned to lower case once and kept one after the other in a single buffer, so that a
// search over a large register walks memory in order instead of one allocation per name.
class LowerCaseNames
{
public:
    void reserve(std::size_t count) { _starts.reserve(count + 1); }
    // Adds the next name; it is found at index size() - 1.
    void append(const QString &name);

    std::size_t size() const { return _starts.empty() ? 0 : _starts.size() - 1; }
    // The lower-cased name at `index`, exactly as QString::toLower gives it.
    std::u16string_view at(std::size_t index) const
    {
        return std::u16string_view(_text).substr(_starts[index], _starts[index + 1] - _starts[index]);
    }
    // Whether the name at `index` holds `lowerText` as a contiguous piece.
    bool contains(std::size_t index, std::u16string_view lowerText) const
    {
        return at(index).find(lowerText) != std::u16string_view::npos;
    }
    // The indexes among `candidates` whose names hold `lowerText`, in the candidates' order.
    std::vector<std::uint32_t> matching(const std::vector<std::uint32_t> &candidates,
                                        std::u16string_view lowerText) const;

private:
    std::u16string _text;
    std::vector<std::uint32_t> _starts;
};

// A QString's code units as a view; valid while the string lives unchanged.
inline std::u16string_view unitsOf(const QString &text)
{
    return std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
}

} // namespace kinlark
