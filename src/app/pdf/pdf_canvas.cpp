/*
 * Draws text runs, rectangles, images and clips on one libharu page. Callers give positions with y
 * growing down the page, and each y goes through pdfY. That is why a rectangle's or image's bottom
 * edge is what libharu receives as its lower-left corner. Errors are left to the document's
 * callback, except that an image is checked before it is drawn.
 */
#include "pdf/pdf_canvas.h"

#include "pdf/haru_document.h"
#include "pdf/pdf_fonts.h"

#include <algorithm>

namespace kinlark {

namespace {

// Bezier handle length that approximates a quarter circle.
constexpr qreal circleHandle = 0.5523;
// Outline width, per point of font size, that makes a regular face look bold.
constexpr qreal emboldenStroke = 0.03;

HPDF_REAL real(qreal value)
{
    return static_cast<HPDF_REAL>(value);
}

void setStrokeColor(HPDF_Page page, const QColor &color)
{
    HPDF_Page_SetRGBStroke(page, real(color.redF()), real(color.greenF()), real(color.blueF()));
}

void setFillColor(HPDF_Page page, const QColor &color)
{
    HPDF_Page_SetRGBFill(page, real(color.redF()), real(color.greenF()), real(color.blueF()));
}

} // namespace

PdfCanvas::PdfCanvas(HaruDocument &document, const PdfFonts &fonts, HPDF_Page page)
    : _document(document), _fonts(fonts), _page(page), _pageHeight(HPDF_Page_GetHeight(page))
{}

void PdfCanvas::drawText(QPointF baseline, const QList<PdfRun> &runs, const PdfTextStyle &style)
{
    if (runs.isEmpty())
        return;
    const bool thickens =
        std::any_of(runs.cbegin(), runs.cend(), [this](const PdfRun &run) { return _fonts.isEmboldened(run.face); });
    // The graphics state is saved so that the stroke colour and line width set for thickening are
    // undone afterwards. Example: size 10 gives an outline 0.3 points wide.
    if (thickens) {
        // A regular face standing in for a bold one is filled and outlined in the text's colour.
        HPDF_Page_GSave(_page);
        setStrokeColor(_page, style.color);
        HPDF_Page_SetLineWidth(_page, real(style.size * emboldenStroke));
    }
    setFillColor(_page, style.color);
    HPDF_Page_BeginText(_page);
    qreal x = baseline.x();
    for (const PdfRun &run : runs) {
        const bool emboldened = _fonts.isEmboldened(run.face);
        if (emboldened)
            HPDF_Page_SetTextRenderingMode(_page, HPDF_FILL_THEN_STROKE);
        HPDF_Page_SetFontAndSize(_page, _fonts.handle(run.face), real(style.size));
        HPDF_Page_TextOut(_page, real(x), pdfY(baseline.y()), run.bytes.constData());
        if (emboldened)
            HPDF_Page_SetTextRenderingMode(_page, HPDF_FILL);
        // Run widths are per point of font size: a width of 2.5 at size 10 moves the next run 25
        // points right.
        x += run.width * style.size;
    }
    HPDF_Page_EndText(_page);
    if (thickens)
        HPDF_Page_GRestore(_page);
}

void PdfCanvas::strokeRect(QRectF rect, const QColor &color, qreal lineWidth, qreal radius)
{
    if (lineWidth <= 0)
        return;
    const qreal half = lineWidth / 2;
    setStrokeColor(_page, color);
    HPDF_Page_SetLineWidth(_page, real(lineWidth));
    // The path is inset by half the line width so the whole stroke lies inside rect, and the
    // radius shrinks to match. Example: a 100×50 rect with width 2 and radius 6 is stroked from
    // (1,1) to (99,49) with radius 5.
    addRectPath(rect.adjusted(half, half, -half, -half), std::max<qreal>(0, radius - half));
    HPDF_Page_Stroke(_page);
}

void PdfCanvas::fillRect(QRectF rect, const QColor &color, qreal radius)
{
    setFillColor(_page, color);
    addRectPath(rect, radius);
    HPDF_Page_Fill(_page);
}

void PdfCanvas::addRectPath(QRectF rect, qreal radius)
{
    // Clamping keeps the corners from overlapping: a 40×20 rect asked for radius 15 gets 10, so
    // its short sides become half circles.
    radius = std::min({radius, rect.width() / 2, rect.height() / 2});
    if (radius <= 0) {
        HPDF_Page_Rectangle(_page, real(rect.left()), pdfY(rect.bottom()), real(rect.width()), real(rect.height()));
        return;
    }
    // Measured from the corner, so each control point lies 0.5523·radius from its curve's end,
    // which approximates a quarter circle.
    const qreal handle = radius * (1 - circleHandle);
    const qreal left = rect.left(), right = rect.right(), top = rect.top(), bottom = rect.bottom();
    HPDF_Page_MoveTo(_page, real(left + radius), pdfY(top));
    HPDF_Page_LineTo(_page, real(right - radius), pdfY(top));
    HPDF_Page_CurveTo(_page, real(right - handle), pdfY(top), real(right), pdfY(top + handle), real(right),
                      pdfY(top + radius));
    HPDF_Page_LineTo(_page, real(right), pdfY(bottom - radius));
    HPDF_Page_CurveTo(_page, real(right), pdfY(bottom - handle), real(right - handle), pdfY(bottom),
                      real(right - radius), pdfY(bottom));
    HPDF_Page_LineTo(_page, real(left + radius), pdfY(bottom));
    HPDF_Page_CurveTo(_page, real(left + handle), pdfY(bottom), real(left), pdfY(bottom - handle), real(left),
                      pdfY(bottom - radius));
    HPDF_Page_LineTo(_page, real(left), pdfY(top + radius));
    HPDF_Page_CurveTo(_page, real(left), pdfY(top + handle), real(left + handle), pdfY(top), real(left + radius),
                      pdfY(top));
    HPDF_Page_ClosePath(_page);
}

void PdfCanvas::drawImage(QRectF rect, const EmbeddedImage &image)
{
    HPDF_Image embedded = embed(image);
    // Checked here, so a picture that libharu rejects throws before a null image is drawn.
    _document.check("embedding an image");
    HPDF_Page_DrawImage(_page, embedded, real(rect.left()), pdfY(rect.bottom()), real(rect.width()),
                        real(rect.height()));
}

HPDF_Image PdfCanvas::embed(const EmbeddedImage &image)
{
    const auto *bytes = reinterpret_cast<const HPDF_BYTE *>(image.bytes.constData());
    if (image.kind == EmbeddedImage::Kind::Jpeg)
        return HPDF_LoadJpegImageFromMem(_document.handle(), bytes, static_cast<HPDF_UINT>(image.bytes.size()));
    // Raw images must hold width·3 bytes per row with no padding and 8 bits per colour, as
    // EmbeddedImage::encode writes them.
    return HPDF_LoadRawImageFromMem(_document.handle(), bytes, static_cast<HPDF_UINT>(image.size.width()),
                                    static_cast<HPDF_UINT>(image.size.height()), HPDF_CS_DEVICE_RGB, 8);
}

void PdfCanvas::pushClip(QRectF rect)
{
    HPDF_Page_GSave(_page);
    addRectPath(rect, 0);
    HPDF_Page_Clip(_page);
    // Ending the path without painting it lets the clip take effect. Every pushClip must be
    // matched by a popClip, which restores the saved state.
    HPDF_Page_EndPath(_page);
}

void PdfCanvas::popClip()
{
    HPDF_Page_GRestore(_page);
}

} // namespace kinlark
