#pragma once

#include "pdf/pdf_element.h"
#include "pdf/pdf_font.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kinlark {

// A text in one weight of the standard fonts, left aligned; characters those fonts lack are
// drawn in a system font on the same baseline, and measuring and wrapping treat the mixed text
// as one. Each line break in the text starts a new line; a line wider than the room wraps
// between words, or inside a word too long for a line (never inside a character with its
// combining marks). Lines are set at 1.15 times the font size, the extra space shared above and
// below the letters. An empty text is one empty line high. Right-to-left text is drawn in the
// order it is stored. A text longer than `maximumCharacters` is laid out to there and ends in "…":
// no page shows more at a readable size, and a line of it stays within what a PDF allows.
class PdfText : public PdfElement
{
public:
    static constexpr qsizetype maximumCharacters = 10000;

    // Distance between two baselines, per point of font size.
    static constexpr qreal lineSpacing = 1.15;

    PdfText(const QString &text, const PdfTextStyle &style);

    QSizeF layout(const PdfFonts &fonts, QSizeF room) override;
    void paint(PdfCanvas &canvas, QPointF topLeft) const override;

    // The lines of the last layout.
    QStringList lines() const;

private:
    struct Line
    {
        QString text;
        QList<PdfRun> runs;
        qreal width = 0; // in points
    };

    QStringList _paragraphs;
    PdfTextStyle _style;
    QList<Line> _lines;
    qreal _lineHeight = 0;
    qreal _baseline = 0; // below a line's top
};

} // namespace kinlark
