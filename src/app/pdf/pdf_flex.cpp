/*
 * Lays a row or column out in two passes: layoutItems() sizes every item and records its slot
 * along the main axis, then placeItems() turns the slots and the chosen alignments into offsets
 * from the container's corner, which paint() adds to its position. main(), cross(), toSize() and
 * toPoint() swap width and height so one piece of code serves both axes. The add and set methods
 * return the flex itself so calls can be chained.
 */
#include "pdf/pdf_flex.h"

#include <algorithm>
#include <cmath>

namespace kinlark {

PdfFlex &PdfFlex::add(std::unique_ptr<PdfElement> item, int flex)
{
    // Negative flex factors count as 0, so such an item is fixed.
    _items.push_back(Item{std::move(item), std::max(0, flex), 0, QPointF()});
    return *this;
}

PdfFlex &PdfFlex::setMainAlignment(PdfMainAlignment alignment)
{
    _mainAlignment = alignment;
    return *this;
}

PdfFlex &PdfFlex::setCrossAlignment(PdfCrossAlignment alignment)
{
    _crossAlignment = alignment;
    return *this;
}

PdfFlex &PdfFlex::setFillsMainAxis(bool fills)
{
    _fillsMainAxis = fills;
    return *this;
}

QSizeF PdfFlex::toSize(qreal main, qreal cross) const
{
    return _axis == Axis::Horizontal ? QSizeF(main, cross) : QSizeF(cross, main);
}

QPointF PdfFlex::toPoint(qreal main, qreal cross) const
{
    return _axis == Axis::Horizontal ? QPointF(main, cross) : QPointF(cross, main);
}

QSizeF PdfFlex::layout(const PdfFonts &fonts, QSizeF room)
{
    const qreal roomMain = main(room);
    const qreal used = layoutItems(fonts, roomMain, cross(room));
    const bool hasFlex = std::any_of(_items.begin(), _items.end(), [](const Item &item) { return item.flex > 0; });
    const bool bounded = std::isfinite(roomMain);
    // The flex takes the whole bounded room when it fills its axis or has a flexible item;
    // otherwise it takes its items' total, capped at the room. Example: room 500, fixed items of
    // 120 and 80, no flex: length 200.
    const qreal length = bounded && (_fillsMainAxis || hasFlex) ? roomMain : std::min(used, roomMain);
    qreal thickness = 0;
    for (const Item &item : _items)
        thickness = std::max(thickness, cross(item.element->size()));
    placeItems(length, thickness, used);
    return remember(toSize(length, thickness));
}

// Lays out the fixed items first, in the room they leave each other, then the flexible ones
// in their shares. Returns the total length of the slots.
qreal PdfFlex::layoutItems(const PdfFonts &fonts, qreal roomMain, qreal roomCross)
{
    qreal fixedLength = 0;
    int totalFlex = 0;
    for (Item &item : _items) {
        if (item.flex > 0) {
            totalFlex += item.flex;
            continue;
        }
        // Each fixed item is offered only what earlier fixed items left, and never less than 0.
        const qreal left = std::max<qreal>(0, roomMain - fixedLength);
        item.slot = main(item.element->layout(fonts, toSize(left, roomCross)));
        fixedLength += item.slot;
    }
    qreal total = fixedLength;
    const qreal shared = std::max<qreal>(0, roomMain - fixedLength);
    for (Item &item : _items) {
        if (item.flex == 0)
            continue;
        // With unbounded room, each flexible item is offered unbounded room and keeps its own
        // length as its slot. Example: room 300, fixed 100, flex 1 and 3: shares of 50 and 150.
        const qreal share = std::isfinite(shared) ? shared * item.flex / totalFlex : pdfUnbounded;
        const qreal length = main(item.element->layout(fonts, toSize(share, roomCross)));
        item.slot = std::isfinite(share) ? share : length;
        total += item.slot;
    }
    return total;
}

void PdfFlex::placeItems(qreal length, qreal thickness, qreal used)
{
    // When the slots overflow the length, free is 0, so every alignment leaves the items packed
    // from the start.
    const qreal free = std::max<qreal>(0, length - used);
    const auto count = static_cast<qreal>(_items.size());
    qreal position = 0;
    qreal between = 0;
    switch (_mainAlignment) {
    case PdfMainAlignment::Start:
        break;
    case PdfMainAlignment::Center:
        position = free / 2;
        break;
    case PdfMainAlignment::End:
        position = free;
        break;
    case PdfMainAlignment::SpaceBetween:
        // A single item gets no gap and stays at the start. Example: free 60 over 4 items gives
        // gaps of 20.
        between = count > 1 ? free / (count - 1) : 0;
        break;
    case PdfMainAlignment::SpaceEvenly:
        position = between = free / (count + 1);
        break;
    }
    for (Item &item : _items) {
        const qreal spare = thickness - cross(item.element->size());
        qreal across = 0;
        if (_crossAlignment == PdfCrossAlignment::Center)
            across = spare / 2;
        else if (_crossAlignment == PdfCrossAlignment::End)
            across = spare;
        item.offset = toPoint(position, across);
        position += item.slot + between;
    }
}

void PdfFlex::paint(PdfCanvas &canvas, QPointF topLeft) const
{
    for (const Item &item : _items)
        item.element->paint(canvas, topLeft + item.offset);
}

} // namespace kinlark
