/*
 * Lays each page's element tree out in the page's content area, then paints it onto a new libharu
 * page through a canvas clipped to that area, checking libharu's errors after each step; bytes()
 * trims the embedded fonts, then saves.
 */
#include "pdf/pdf_document.h"

#include "pdf/haru_document.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_element.h"
#include "pdf/pdf_fonts.h"

namespace kinlark {

// _fonts is built from *_haru, which works because _haru is declared, and so constructed, first.
PdfDocument::PdfDocument() : _haru(std::make_unique<HaruDocument>()), _fonts(std::make_unique<PdfFonts>(*_haru)) {}

PdfDocument::~PdfDocument() = default;

void PdfDocument::addPage(QSizeF pageSize, QMarginsF margins, PdfElement &content)
{
    const QRectF contentArea = QRectF(QPointF(0, 0), pageSize).marginsRemoved(margins);
    content.layout(*_fonts, contentArea.size());

    HPDF_Page page = HPDF_AddPage(_haru->handle());
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(pageSize.width()));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(pageSize.height()));
    _haru->check("adding a page");

    PdfCanvas canvas(*_haru, *_fonts, page);
    canvas.pushClip(contentArea);
    content.paint(canvas, contentArea.topLeft());
    canvas.popClip();
    _haru->check("drawing a page");
}

QByteArray PdfDocument::bytes()
{
    _fonts->prepareForSaving();
    return _haru->save();
}

} // namespace kinlark
