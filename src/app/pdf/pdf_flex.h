#pragma once

#include "pdf/pdf_element.h"

#include <QList>

#include <memory>
#include <vector>

namespace kinlark {

// Items side by side along a main axis (a row: left to right; a column: top to bottom). An
// item with flex 0 takes the size it needs; the length left after them is shared among the
// flexible items in proportion to their flex factors, and each flexible item is laid out in
// exactly its share. A row or column that fills its main axis takes all the room offered (when
// it is bounded); otherwise it is as long as its items. Across, it is as thick as its thickest
// item.
class PdfFlex : public PdfElement
{
public:
    enum class Axis { Horizontal, Vertical };

    explicit PdfFlex(Axis axis) : _axis(axis) {}

    PdfFlex &add(std::unique_ptr<PdfElement> item, int flex = 0);
    PdfFlex &setMainAlignment(PdfMainAlignment alignment);
    PdfFlex &setCrossAlignment(PdfCrossAlignment alignment);
    PdfFlex &setFillsMainAxis(bool fills);

    QSizeF layout(const PdfFonts &fonts, QSizeF room) override;
    void paint(PdfCanvas &canvas, QPointF topLeft) const override;

private:
    struct Item
    {
        std::unique_ptr<PdfElement> element;
        int flex = 0;
        qreal slot = 0; // length along the main axis given to the item
        QPointF offset; // from the container's top-left
    };

    qreal main(QSizeF size) const { return _axis == Axis::Horizontal ? size.width() : size.height(); }
    qreal cross(QSizeF size) const { return _axis == Axis::Horizontal ? size.height() : size.width(); }
    QSizeF toSize(qreal main, qreal cross) const;
    QPointF toPoint(qreal main, qreal cross) const;
    qreal layoutItems(const PdfFonts &fonts, qreal roomMain, qreal roomCross);
    void placeItems(qreal length, qreal thickness, qreal used);

    Axis _axis;
    std::vector<Item> _items;
    PdfMainAlignment _mainAlignment = PdfMainAlignment::Start;
    PdfCrossAlignment _crossAlignment = PdfCrossAlignment::Start;
    bool _fillsMainAxis = false;
};

class PdfRow : public PdfFlex
{
public:
    PdfRow() : PdfFlex(Axis::Horizontal) {}
};

class PdfColumn : public PdfFlex
{
public:
    PdfColumn() : PdfFlex(Axis::Vertical) {}
};

} // namespace kinlark
