/*
 * Loads the two standard fonts from a libharu document and caches their per-byte widths and their
 * vertical extent. Text can then be measured without a libharu call for each character. The values
 * are stored per point of size and scaled on each query.
 */
#include "pedigree/pdf_fonts.h"

#include "pedigree/haru_document.h"

namespace kinlark {

PdfFontMetrics::PdfFontMetrics(HPDF_Font font)
{
    // Bytes below 0x20 keep a width of 0. libharu gives widths in thousandths of the font size,
    // hence the division.
    for (int byte = 0x20; byte < 256; ++byte) {
        const auto character = static_cast<HPDF_BYTE>(byte);
        _widths[byte] = HPDF_Font_TextWidth(font, &character, 1).width / 1000.0;
    }
    _ascent = HPDF_Font_GetAscent(font) / 1000.0;
    _descent = HPDF_Font_GetDescent(font) / 1000.0;
}

qreal PdfFontMetrics::width(QByteArrayView text, qreal size) const
{
    qreal total = 0;
    for (char byte : text)
        total += _widths[static_cast<unsigned char>(byte)];
    return total * size;
}

PdfFonts::PdfFonts(HaruDocument &document)
{
    // Checking after both loads and before any metrics are read means no metrics are ever read
    // from a font that failed to load.
    _handles[0] = HPDF_GetFont(document.handle(), "Helvetica", "WinAnsiEncoding");
    _handles[1] = HPDF_GetFont(document.handle(), "Helvetica-Bold", "WinAnsiEncoding");
    document.check("loading the fonts");
    _metrics[0] = PdfFontMetrics(_handles[0]);
    _metrics[1] = PdfFontMetrics(_handles[1]);
    document.check("reading the font metrics");
}

} // namespace kinlark
