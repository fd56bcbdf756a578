#include "pedigree/win_ansi.h"

#include <QList>

#include <array>

namespace kinlark {

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where Windows-1252 leaves the byte undefined.
constexpr std::array<char32_t, 32> upperControlRange = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte of a code point that Windows-1252 holds, or 0.
char directByte(char32_t codePoint)
{
    if ((codePoint >= 0x20 && codePoint < 0x7F) || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    for (std::size_t index = 0; index < upperControlRange.size(); ++index) {
        if (upperControlRange[index] == codePoint)
            return static_cast<char>(0x80 + index);
    }
    return 0;
}

// The base letters of a character outside the encoding, from its compatibility decomposition
// without the combining marks; "?" when nothing of it can be shown.
QByteArray fallbackBytes(char32_t codePoint)
{
    const QString decomposed = QString::fromUcs4(&codePoint, 1).normalized(QString::NormalizationForm_KD);
    QByteArray bytes;
    for (char32_t part : decomposed.toUcs4()) {
        if (QChar::isMark(part))
            continue;
        const char byte = directByte(part);
        bytes.append(byte ? byte : '?');
    }
    return bytes.isEmpty() ? QByteArrayLiteral("?") : bytes;
}

} // namespace

QByteArray toWinAnsi(const QString &text)
{
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QByteArray bytes;
    bytes.reserve(composed.size());
    for (char32_t codePoint : composed.toUcs4()) {
        if (codePoint == U'\t') {
            bytes.append(' ');
        } else if (const char byte = directByte(codePoint)) {
            bytes.append(byte);
        } else if (QChar::isMark(codePoint)) {
            continue; // a combining accent of the letter before it
        } else {
            bytes.append(fallbackBytes(codePoint));
        }
    }
    return bytes;
}

} // namespace kinlark
