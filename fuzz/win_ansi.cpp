// The WinAnsi mapping of the standard PDF fonts on arbitrary code points: a character gives its
// byte or none (it is then drawn in a fallback font), never a control byte, and printable ASCII
// passes unchanged.
#include "fuzz_support.h"

#include "pdf/win_ansi.h"

#include <cstring>

using namespace kinlark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    for (std::size_t offset = 0; offset + sizeof(char32_t) <= size; offset += sizeof(char32_t)) {
        char32_t codePoint;
        std::memcpy(&codePoint, data + offset, sizeof codePoint);
        const auto byte = static_cast<unsigned char>(winAnsiByte(codePoint));
        fuzz::require(byte == 0 || (byte >= 0x20 && byte != 0x7F), "no control bytes reach the font");
        if (codePoint >= 0x20 && codePoint < 0x7F)
            fuzz::require(byte == codePoint, "printable ASCII passes unchanged");
    }
    return 0;
}
