#pragma once

#include <QPointF>
#include <QSizeF>

#include <limits>

namespace kinlark {

class PdfCanvas;
class PdfFonts;

// The room offered to an element; a side may be unbounded.
inline constexpr qreal pdfUnbounded = std::numeric_limits<qreal>::infinity();

// One item of a PDF page's box model. Laying out comes first: layout() gets the room on offer
// and answers the element's size (which may exceed the room; what lies outside is cut off by
// the enclosing stack or page). paint() then draws the element at a position with the size
// found by the last layout.
class PdfElement
{
public:
    virtual ~PdfElement() = default;

    virtual QSizeF layout(const PdfFonts &fonts, QSizeF room) = 0;
    virtual void paint(PdfCanvas &canvas, QPointF topLeft) const = 0;

    QSizeF size() const { return _size; }

protected:
    QSizeF remember(QSizeF size)
    {
        _size = size;
        return size;
    }

private:
    QSizeF _size;
};

// Where items go along a row's or column's main axis.
enum class PdfMainAlignment { Start, Center, End, SpaceBetween, SpaceEvenly };
// Where items go across it.
enum class PdfCrossAlignment { Start, Center, End };

} // namespace kinlark
