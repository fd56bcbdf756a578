#pragma once

#include "pedigree/pdf_element.h"
#include "pedigree/pdf_font.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kinlark {

// A text in one of the standard fonts, left aligned. Each line break in the text starts a new
// line; a line wider than the room wraps between words, or inside a word too long for a line.
// An empty text is one empty line high.
class PdfText : public PdfElement
{
public:
    PdfText(const QString &text, const PdfTextStyle &style);

    QSizeF layout(const PdfFonts &fonts, QSizeF room) override;
    void paint(PdfCanvas &canvas, QPointF topLeft) const override;

    // The lines of the last layout, in the font's encoding.
    const QList<QByteArray> &lines() const { return _lines; }

private:
    QList<QByteArray> _paragraphs;
    PdfTextStyle _style;
    QList<QByteArray> _lines;
    qreal _lineHeight = 0;
    qreal _ascent = 0;
};

} // namespace kinlark
