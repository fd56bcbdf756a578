// The text mapping for the standard PDF fonts on arbitrary UTF-16 (unpaired surrogates too):
// every character gives at least one byte or none (a combining mark), never a control byte.
#include "fuzz_support.h"

#include "pedigree/win_ansi.h"

using namespace kinlark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::utf16TextOf(data, size);
    const QByteArray bytes = toWinAnsi(text);
    for (const char byte : bytes)
        fuzz::require(static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7F, "no control bytes reach the font");
    bool plainAscii = true;
    for (const QChar character : text)
        plainAscii = plainAscii && character.unicode() >= 0x20 && character.unicode() < 0x7F;
    if (plainAscii)
        fuzz::require(bytes == text.toLatin1(), "printable ASCII passes unchanged");
    return 0;
}
