#pragma once

namespace kinlark {

// The byte of a character in the Windows-1252 (WinAnsi) encoding of the standard PDF fonts, or
// 0 when the encoding lacks it or it is a control character.
char winAnsiByte(char32_t codePoint);

} // namespace kinlark
