#pragma once

#include <hpdf.h>

namespace kinlark {

// Gives a font that libharu 2.3.0 made for its UTF-8 encoder a valid ToUnicode map, so that
// viewers can search and copy its text. Such a font addresses glyphs by 16-bit character code
// (Identity-H), but libharu writes an identity map in a form readers reject for ToUnicode
// ("begincidrange"); this replaces the stream's content with the same identity as "bfrange"
// mappings, for every code of the basic plane except surrogates.
void repairToUnicodeMap(HPDF_Font font);

} // namespace kinlark
