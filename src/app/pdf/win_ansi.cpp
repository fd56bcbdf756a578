/*
 * Maps a Unicode code point to its single byte in Windows-1252, the encoding of the standard PDF
 * fonts, or 0 when it has none.
 */
#include "pdf/win_ansi.h"

#include <QList>

#include <array>
#include <cstddef>

namespace kinlark {

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where Windows-1252 leaves the byte undefined.
constexpr std::array<char32_t, 32> upperControlRange = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

char winAnsiByte(char32_t codePoint)
{
    // Printable ASCII and the range from 0xA0 to 0xFF share their values with Windows-1252, so the
    // code point is the byte itself.
    if ((codePoint >= 0x20 && codePoint < 0x7F) || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    // The bytes 0x80 to 0x9F are found by searching the table, and a match's index gives the byte:
    // index 5 gives 0x85.
    for (std::size_t index = 0; index < upperControlRange.size(); ++index) {
        if (upperControlRange[index] == codePoint)
            return static_cast<char>(0x80 + index);
    }
    // A result of 0 means the character has no byte, so it is never a character the encoding
    // writes.
    return 0;
}

} // namespace kinlark
