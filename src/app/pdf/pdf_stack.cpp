/*
 * Lays each layer out either in the stack's room or in unbounded room, sizes the stack to the
 * largest result capped by the room, and paints the layers in the order they were added, clipped
 * to that size.
 */
#include "pdf/pdf_stack.h"

#include "pdf/pdf_canvas.h"

namespace kinlark {

PdfStack &PdfStack::add(std::unique_ptr<PdfElement> layer, Room room)
{
    _layers.push_back(Layer{std::move(layer), room});
    return *this;
}

QSizeF PdfStack::layout(const PdfFonts &fonts, QSizeF room)
{
    QSizeF largest(0, 0);
    for (Layer &layer : _layers) {
        const QSizeF offered = layer.room == Room::Offered ? room : QSizeF(pdfUnbounded, pdfUnbounded);
        largest = largest.expandedTo(layer.element->layout(fonts, offered));
    }
    return remember(largest.boundedTo(room));
}

void PdfStack::paint(PdfCanvas &canvas, QPointF topLeft) const
{
    canvas.pushClip(QRectF(topLeft, size()));
    for (const Layer &layer : _layers)
        layer.element->paint(canvas, topLeft);
    canvas.popClip();
}

} // namespace kinlark
