#include "pdf/haru_type0_font.h"

#include <QByteArray>

#include <hpdf_font.h>
#include <hpdf_fontdef.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>
#include <hpdf_version.h>

// These repairs reach into libharu's own structures (the font's attributes, its streams and
// dictionaries) as libharu 2.3.0 lays them out. Another version may lay them out differently or
// write these parts of the font correctly itself: check the repairs against it before building.
static_assert(HPDF_VERSION_ID == 20300,
              "haru_type0_font.cpp was written for libharu 2.3.0 (HPDF_VERSION_ID 20300); check its repairs "
              "against the installed libharu before changing this check");

namespace kinlark {

namespace {

// A bfrange may only vary in the last byte of its codes, and a block holds at most 100 of them.
constexpr int rangesPerBlock = 100;

bool isSurrogateBlock(int highByte)
{
    return highByte >= 0xD8 && highByte <= 0xDF;
}

QByteArray identityToUnicodeMap()
{
    QList<QByteArray> ranges;
    for (int highByte = 0; highByte < 0x100; ++highByte) {
        if (isSurrogateBlock(highByte))
            continue;
        const QByteArray high = QByteArray::number(highByte, 16).toUpper().rightJustified(2, '0');
        ranges.append('<' + high + "00> <" + high + "FF> <" + high + "00>\n");
    }
    QByteArray map = "/CIDInit /ProcSet findresource begin\n"
                     "12 dict begin\n"
                     "begincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n"
                     "/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (qsizetype first = 0; first < ranges.size(); first += rangesPerBlock) {
        const QList<QByteArray> block = ranges.mid(first, rangesPerBlock);
        map += QByteArray::number(block.size()) + " beginbfrange\n" + block.join() + "endbfrange\n";
    }
    map += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return map;
}

HPDF_FontAttr attributesOf(HPDF_Font font)
{
    auto *attributes = static_cast<HPDF_FontAttr>(font->attr);
    return attributes && attributes->type == HPDF_FONT_TYPE0_TT ? attributes : nullptr;
}

void replaceStreamData(HPDF_Dict stream, const QByteArray &data)
{
    HPDF_MemStream_FreeData(stream->stream);
    HPDF_Stream_Write(stream->stream, reinterpret_cast<const HPDF_BYTE *>(data.constData()),
                      static_cast<HPDF_UINT>(data.size()));
}

} // namespace

void repairToUnicodeMap(HPDF_Font font)
{
    const HPDF_FontAttr attributes = attributesOf(font);
    HPDF_Dict stream = attributes ? attributes->cmap_stream : nullptr;
    if (!stream || !HPDF_Dict_GetItem(font, "ToUnicode", HPDF_OCLASS_DICT))
        return;
    static const QByteArray map = identityToUnicodeMap();
    replaceStreamData(stream, map);
    // What libharu wrote describes an encoding CMap, which a ToUnicode stream is not.
    for (const char *key : {"Type", "CMapName", "CIDSystemInfo", "WMode"})
        HPDF_Dict_RemoveElement(stream, key);
}

void keepOnlyCharacters(HPDF_Font font, const QList<uint> &codes)
{
    const HPDF_FontAttr attributes = attributesOf(font);
    if (!attributes || !attributes->descendant_font || codes.isEmpty())
        return;
    HPDF_Array widths = HPDF_Array_New(font->mmgr);
    QByteArray glyphs(2 * (qsizetype(codes.last()) + 1), '\0');
    for (uint code : codes) {
        const auto character = static_cast<HPDF_UNICODE>(code);
        HPDF_Array width = HPDF_Array_New(font->mmgr);
        HPDF_Array_AddNumber(width, HPDF_TTFontDef_GetCharWidth(attributes->fontdef, character));
        HPDF_Array_AddNumber(widths, static_cast<HPDF_INT32>(code));
        HPDF_Array_Add(widths, width);
        const HPDF_UINT16 glyph = HPDF_TTFontDef_GetGlyphid(attributes->fontdef, character);
        glyphs[2 * code] = char(glyph >> 8);
        glyphs[2 * code + 1] = char(glyph & 0xFF);
    }
    HPDF_Dict_Add(attributes->descendant_font, "W", widths);
    if (attributes->map_stream)
        replaceStreamData(attributes->map_stream, glyphs);
}

} // namespace kinlark
