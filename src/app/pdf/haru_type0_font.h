#pragma once

#include <QList>

#include <hpdf.h>

namespace kinlark {

// Repairs for the fonts libharu 2.3.0 makes from a TrueType file for its UTF-8 encoder. Such a
// font addresses glyphs by 16-bit character code (Identity-H).

// Gives the font a valid ToUnicode map, so that viewers can search and copy its text: libharu
// writes an identity map in a form readers reject for ToUnicode ("begincidrange"); this writes
// the same identity as "bfrange" mappings, for every code of the basic plane but surrogates.
void repairToUnicodeMap(HPDF_Font font);

// Keeps only the widths and the glyph map of `codes` (the characters drawn, ascending): libharu
// writes them for every character the font has, tens of kilobytes per font.
void keepOnlyCharacters(HPDF_Font font, const QList<uint> &codes);

} // namespace kinlark
