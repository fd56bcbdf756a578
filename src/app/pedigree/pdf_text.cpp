/*
 * Lays out text in one standard font. The constructor splits the text at every kind of line break
 * and converts each paragraph to WinAnsi bytes. layout then breaks each paragraph into lines that
 * fit the room's width, using the font's per-byte widths, and paint draws each line on its
 * baseline. layout must run before paint or lines is used, because it fills the lines, line height
 * and ascent they rely on.
 */
#include "pedigree/pdf_text.h"

#include "pedigree/pdf_canvas.h"
#include "pedigree/pdf_fonts.h"
#include "pedigree/win_ansi.h"

#include <QRegularExpression>

#include <algorithm>

namespace kinlark {

namespace {

// Breaks one paragraph into lines no wider than `width` (at least one character per line).
class LineBreaker
{
public:
    LineBreaker(const PdfFontMetrics &metrics, qreal size, qreal width) : _metrics(metrics), _size(size), _width(width)
    {
    }

    void breakParagraph(const QByteArray &paragraph, QList<QByteArray> &lines) const
    {
        // An empty paragraph still yields one empty line: lineEnd returns 0, the empty line is
        // appended, and the loop stops.
        qsizetype start = 0;
        while (true) {
            const qsizetype end = lineEnd(paragraph, start);
            // Trimming removes the spaces at either end of a line, so every line starts flush
            // left.
            lines.append(paragraph.mid(start, end - start).trimmed());
            start = end;
            // The spaces at a break are skipped, so they belong to neither line.
            while (start < paragraph.size() && paragraph[start] == ' ')
                ++start;
            if (start >= paragraph.size())
                return;
        }
    }

private:
    // End of the line that starts at `start`: after the last word that fits, or inside the
    // first word when even that does not fit.
    qsizetype lineEnd(const QByteArray &paragraph, qsizetype start) const
    {
        qreal width = 0;
        qsizetype lastBreak = -1;
        for (qsizetype index = start; index < paragraph.size(); ++index) {
            const char byte = paragraph[index];
            // Spaces never force a break, because the overflow test skips them; only a visible
            // character that crosses the width does.
            if (byte == ' ')
                lastBreak = index;
            width += _metrics.charWidth(byte, _size);
            // With each byte 6 points wide and a width of 20, "ab cd" reaches 24 at "c" with the
            // last space at index 2, so the line ends at 2 and reads "ab", and "cd" starts the
            // next line.
            if (width > _width && byte != ' ') {
                // A space at the line's very start does not count as a break, since breaking there
                // would give an empty line.
                if (lastBreak > start)
                    return lastBreak;
                // A word wider than the line breaks before the character that overflows, but each
                // line takes at least one character, so even a single wide character moves the
                // layout forward.
                return std::max(index, start + 1);
            }
        }
        return paragraph.size();
    }

    const PdfFontMetrics &_metrics;
    qreal _size;
    qreal _width;
};

} // namespace

PdfText::PdfText(const QString &text, const PdfTextStyle &style) : _style(style)
{
    // The pattern tries "\r\n" first, so that pair counts as one break and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\n\r\u2028\u2029\u0085\v\f]"));
    for (const QString &paragraph : text.split(lineBreak))
        _paragraphs.append(toWinAnsi(paragraph));
}

QSizeF PdfText::layout(const PdfFonts &fonts, QSizeF room)
{
    const PdfFontMetrics &metrics = fonts.metrics(_style.font);
    _lineHeight = metrics.lineHeight(_style.size);
    // The ascent puts the first baseline below the top of the first line.
    _ascent = metrics.ascent(_style.size);
    _lines.clear();
    const LineBreaker breaker(metrics, _style.size, room.width());
    for (const QByteArray &paragraph : _paragraphs)
        breaker.breakParagraph(paragraph, _lines);
    qreal width = 0;
    // The reported width is that of the widest line, which can be narrower than the room.
    for (const QByteArray &line : _lines)
        width = std::max(width, metrics.width(line, _style.size));
    return remember(QSizeF(width, _lineHeight * _lines.size()));
}

void PdfText::paint(PdfCanvas &canvas, QPointF topLeft) const
{
    // Baselines are one line height apart, and the first one is one ascent below the top.
    for (qsizetype index = 0; index < _lines.size(); ++index)
        canvas.drawText(topLeft + QPointF(0, _ascent + index * _lineHeight), _lines[index], _style);
}

} // namespace kinlark
