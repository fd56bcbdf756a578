#include "pedigree/pdf_image.h"

#include "pedigree/pdf_canvas.h"
#include "pedigree/print_image.h"

namespace kinlark {

QSizeF PdfImage::layout(const PdfFonts &, QSizeF)
{
    if (_decoded.isNull())
        _decoded = decodeForPrint(_bytes, _fixed);
    return remember(_fixed);
}

void PdfImage::paint(PdfCanvas &canvas, QPointF topLeft) const
{
    const QRectF rect(topLeft, size());
    canvas.pushClip(rect);
    canvas.drawImage(rect, _decoded);
    canvas.popClip();
}

} // namespace kinlark
