/*
 * Rewrites the ToUnicode stream of a libharu font with 16-bit codes, so that each code maps to the
 * same Unicode value. identityToUnicodeMap builds the CMap text with one bfrange per high byte,
 * each covering that byte's 256 low codes. The surrogate high bytes are skipped, and the ranges
 * are grouped into blocks of at most 100. repairToUnicodeMap writes this text into the font's
 * stream and removes the dictionary keys that belong to an encoding CMap.
 */
#include "pedigree/haru_unicode_map.h"

#include <QByteArray>

#include <hpdf_font.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>

namespace kinlark {

namespace {

// A bfrange may only vary in the last byte of its codes, and a block holds at most 100 of them.
constexpr int rangesPerBlock = 100;

// High bytes 0xD8 to 0xDF are UTF-16 surrogate halves, which name no character on their own.
bool isSurrogateBlock(int highByte)
{
    return highByte >= 0xD8 && highByte <= 0xDF;
}

QByteArray identityToUnicodeMap()
{
    QList<QByteArray> ranges;
    // The 256 high bytes, less the 8 surrogate ones, give 248 ranges.
    for (int highByte = 0; highByte < 0x100; ++highByte) {
        if (isSurrogateBlock(highByte))
            continue;
        const QByteArray high = QByteArray::number(highByte, 16).toUpper().rightJustified(2, '0');
        // For high byte 0x4E this gives "<4E00> <4EFF> <4E00>", which maps the codes 4E00 to 4EFF
        // onto U+4E00 onward.
        ranges.append('<' + high + "00> <" + high + "FF> <" + high + "00>\n");
    }
    QByteArray map = "/CIDInit /ProcSet findresource begin\n"
                     "12 dict begin\n"
                     "begincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n"
                     "/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // The 248 ranges become blocks of 100, 100 and 48, and each block is written with its own
    // count.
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

} // namespace

void repairToUnicodeMap(HPDF_Font font)
{
    auto *attributes = static_cast<HPDF_FontAttr>(font->attr);
    HPDF_Dict stream = attributes ? attributes->cmap_stream : nullptr;
    // A font without a cmap stream or without a ToUnicode entry is left unchanged.
    if (!stream || !HPDF_Dict_GetItem(font, "ToUnicode", HPDF_OCLASS_DICT))
        return;
    // The map is built on the first call and reused for every later font.
    static const QByteArray map = identityToUnicodeMap();
    // The old content is freed first, so the new map replaces it instead of being appended to it.
    HPDF_MemStream_FreeData(stream->stream);
    HPDF_Stream_Write(stream->stream, reinterpret_cast<const HPDF_BYTE *>(map.constData()),
                      static_cast<HPDF_UINT>(map.size()));
    // What libharu wrote describes an encoding CMap, which a ToUnicode stream is not.
    for (const char *key : {"Type", "CMapName", "CIDSystemInfo", "WMode"})
        HPDF_Dict_RemoveElement(stream, key);
}

} // namespace kinlark
