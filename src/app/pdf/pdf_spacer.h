#pragma once

#include "pdf/pdf_element.h"

namespace kinlark {

// Empty room of a fixed size: a gap in a row or column.
class PdfSpacer : public PdfElement
{
public:
    PdfSpacer(qreal width, qreal height) : _fixed(width, height) {}

    QSizeF layout(const PdfFonts &, QSizeF) override { return remember(_fixed); }
    void paint(PdfCanvas &, QPointF) const override {}

private:
    QSizeF _fixed;
};

} // namespace kinlark
