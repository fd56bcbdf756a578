#pragma once

#include "pedigree/pdf_font.h"

#include <QByteArrayView>

#include <hpdf.h>

#include <array>

namespace kinlark {

class HaruDocument;

// The widths and vertical extent of one font, per point of size, read from the font itself.
class PdfFontMetrics
{
public:
    PdfFontMetrics() = default;
    explicit PdfFontMetrics(HPDF_Font font);

    // Width of WinAnsi-encoded text.
    qreal width(QByteArrayView text, qreal size) const;
    qreal charWidth(char byte, qreal size) const { return _widths[static_cast<unsigned char>(byte)] * size; }
    qreal ascent(qreal size) const { return _ascent * size; }
    qreal lineHeight(qreal size) const { return (_ascent - _descent) * size; }

private:
    std::array<qreal, 256> _widths{};
    qreal _ascent = 0;
    qreal _descent = 0;
};

// The fonts of one document, loaded once, with their metrics for laying out text.
class PdfFonts
{
public:
    explicit PdfFonts(HaruDocument &document);

    HPDF_Font handle(PdfFont font) const { return _handles[index(font)]; }
    const PdfFontMetrics &metrics(PdfFont font) const { return _metrics[index(font)]; }

private:
    static std::size_t index(PdfFont font) { return font == PdfFont::HelveticaBold ? 1 : 0; }

    std::array<HPDF_Font, 2> _handles{};
    std::array<PdfFontMetrics, 2> _metrics;
};

} // namespace kinlark
