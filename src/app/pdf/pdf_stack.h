#pragma once

#include "pdf/pdf_element.h"

#include <memory>
#include <vector>

namespace kinlark {

// Layers drawn one over the other, each at the stack's top-left corner. A layer is laid out in
// the room offered to the stack, or without any limit (it takes the size it needs). The stack is
// as large as its largest layer within the room, and whatever extends beyond that is cut off.
class PdfStack : public PdfElement
{
public:
    enum class Room { Offered, Unbounded };

    PdfStack &add(std::unique_ptr<PdfElement> layer, Room room = Room::Offered);

    QSizeF layout(const PdfFonts &fonts, QSizeF room) override;
    void paint(PdfCanvas &canvas, QPointF topLeft) const override;

private:
    struct Layer
    {
        std::unique_ptr<PdfElement> element;
        Room room;
    };

    std::vector<Layer> _layers;
};

} // namespace kinlark
