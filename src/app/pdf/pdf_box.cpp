/*
 * Sizes a box from its child or from a fixed size. It paints the fill, then the child, then the
 * border, so the border lies over the child's edge.
 */
#include "pdf/pdf_box.h"

#include "pdf/pdf_canvas.h"

#include <algorithm>

namespace kinlark {

PdfBox::PdfBox(const PdfBoxStyle &style, std::unique_ptr<PdfElement> child) : _style(style), _child(std::move(child)) {}

QSizeF PdfBox::layout(const PdfFonts &fonts, QSizeF room)
{
    const qreal insets = 2 * _style.inset;
    const QSizeF outer = _fixedSize.value_or(room);
    QSizeF childSize;
    if (_child) {
        // The child's room is never negative. Example: room 100×50 with inset 4 gives the child
        // 92×42; a 60×10 child then makes the box 68×18.
        const QSizeF childRoom(std::max<qreal>(0, outer.width() - insets), std::max<qreal>(0, outer.height() - insets));
        childSize = _child->layout(fonts, childRoom);
    }
    if (_fixedSize)
        return remember(*_fixedSize);
    return remember(childSize + QSizeF(insets, insets));
}

void PdfBox::paint(PdfCanvas &canvas, QPointF topLeft) const
{
    const QRectF rect(topLeft, size());
    if (_style.fill)
        canvas.fillRect(rect, *_style.fill, _style.radius);
    if (_child)
        _child->paint(canvas, topLeft + QPointF(_style.inset, _style.inset));
    canvas.strokeRect(rect, _style.borderColor, _style.borderWidth, _style.radius);
}

} // namespace kinlark
