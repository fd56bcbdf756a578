#pragma once

#include "pdf/embedded_image.h"
#include "pdf/pdf_font.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>

#include <hpdf.h>

namespace kinlark {

class HaruDocument;
class PdfFonts;

// Draws on one page in points measured from the page's top-left corner (PDF itself measures
// from the bottom-left).
class PdfCanvas
{
public:
    PdfCanvas(HaruDocument &document, const PdfFonts &fonts, HPDF_Page page);

    const PdfFonts &fonts() const { return _fonts; }

    // One line of text, its runs one after the other from the start of `baseline`, in the size
    // and colour of `style`.
    void drawText(QPointF baseline, const QList<PdfRun> &runs, const PdfTextStyle &style);
    // A border drawn inside `rect`, so its outer edge is the rectangle's edge.
    void strokeRect(QRectF rect, const QColor &color, qreal lineWidth, qreal radius);
    void fillRect(QRectF rect, const QColor &color, qreal radius);
    // Embeds `image` (already at print resolution) and draws it filling `rect`.
    void drawImage(QRectF rect, const EmbeddedImage &image);

    // Everything drawn until the matching popClip() is cut off outside `rect`.
    void pushClip(QRectF rect);
    void popClip();

private:
    HPDF_REAL pdfY(qreal y) const { return static_cast<HPDF_REAL>(_pageHeight - y); }
    void addRectPath(QRectF rect, qreal radius);
    HPDF_Image embed(const EmbeddedImage &image);

    HaruDocument &_document;
    const PdfFonts &_fonts;
    HPDF_Page _page;
    qreal _pageHeight;
};

} // namespace kinlark
