#pragma once

#include "pdf/pdf_element.h"

#include <QColor>

#include <memory>
#include <optional>

namespace kinlark {

struct PdfBoxStyle
{
    QColor borderColor = Qt::black;
    qreal borderWidth = 0; // drawn inside the box's edge; 0 for none
    qreal radius = 0;
    qreal inset = 0; // room between the box's edge and its content, on all four sides
    std::optional<QColor> fill;
};

// A box around an optional child: border, rounded corners, fill and inset. Without a fixed
// size it is as large as its child plus the insets.
class PdfBox : public PdfElement
{
public:
    explicit PdfBox(const PdfBoxStyle &style, std::unique_ptr<PdfElement> child = nullptr);

    void setFixedSize(QSizeF size) { _fixedSize = size; }

    QSizeF layout(const PdfFonts &fonts, QSizeF room) override;
    void paint(PdfCanvas &canvas, QPointF topLeft) const override;

private:
    PdfBoxStyle _style;
    std::unique_ptr<PdfElement> _child;
    std::optional<QSizeF> _fixedSize;
};

} // namespace kinlark
