/*
 * Turns text into laid-out lines. The constructor caps, normalises and splits the text into
 * paragraphs. layout() splits each paragraph into grapheme clusters with their runs and widths,
 * breaks them into lines with LineBreaker and merges neighbouring runs of one face. paint() draws
 * one line per line height from the top-left.
 */
#include "pdf/pdf_text.h"

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_fonts.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace kinlark {

namespace {

// One user-perceived character with the runs that draw it.
struct Cluster
{
    QString text;
    QList<PdfRun> runs;
    qreal width = 0; // in points
    bool isSpace = false;
};

QList<Cluster> clustersOf(const QString &paragraph, const PdfFonts &fonts, const PdfTextStyle &style)
{
    QList<Cluster> clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, paragraph);
    qsizetype start = 0;
    // toNextBoundary answers -1 once no boundary is left, which ends the loop; an empty paragraph
    // gives no clusters.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        Cluster cluster;
        cluster.text = paragraph.mid(start, end - start);
        cluster.isSpace = cluster.text == QLatin1String(" ");
        cluster.runs = fonts.runsFor(cluster.text, style.font);
        for (const PdfRun &run : std::as_const(cluster.runs))
            cluster.width += run.width * style.size;
        clusters.append(std::move(cluster));
        start = end;
    }
    return clusters;
}

// Breaks one paragraph into lines no wider than `width` (at least one character per line).
class LineBreaker
{
public:
    explicit LineBreaker(qreal width) : _width(width) {}

    template <typename AddLine>
    void breakParagraph(const QList<Cluster> &clusters, AddLine addLine) const
    {
        qsizetype start = 0;
        while (true) {
            // An empty paragraph still gives one empty line, so blank lines keep their height.
            const qsizetype end = lineEnd(clusters, start);
            addLine(trimmed(clusters, start, end));
            start = end;
            // Spaces after a break are skipped, so trailing spaces do not produce an extra empty
            // line.
            while (start < clusters.size() && clusters[start].isSpace)
                ++start;
            if (start >= clusters.size())
                return;
        }
    }

private:
    // End of the line that starts at `start`: after the last word that fits, or inside the
    // first word when even that does not fit.
    qsizetype lineEnd(const QList<Cluster> &clusters, qsizetype start) const
    {
        qreal width = 0;
        qsizetype lastBreak = -1;
        for (qsizetype index = start; index < clusters.size(); ++index) {
            const Cluster &cluster = clusters[index];
            if (cluster.isSpace)
                lastBreak = index;
            width += cluster.width;
            // Spaces may overhang the width; a line breaks only when a visible cluster overflows.
            // Example: width 50 and "ab cd" with each cluster 12 wide: at d the width is 60, so
            // the line ends at the space (index 2).
            if (width > _width && !cluster.isSpace) {
                if (lastBreak > start)
                    return lastBreak;
                // With no earlier space, the word is cut where it overflows, but each line keeps
                // at least one cluster, so breaking always advances.
                return std::max(index, start + 1);
            }
        }
        return clusters.size();
    }

    // The clusters from `start` to `end` without the blanks at either end.
    static QList<Cluster> trimmed(const QList<Cluster> &clusters, qsizetype start, qsizetype end)
    {
        while (start < end && clusters[start].isSpace)
            ++start;
        while (end > start && clusters[end - 1].isSpace)
            --end;
        return clusters.mid(start, end - start);
    }

    qreal _width;
};

// The text up to `PdfText::maximumCharacters` (ending between two characters) and "…", or the
// whole text when it is no longer.
QString withinLimit(const QString &text)
{
    if (text.size() <= PdfText::maximumCharacters)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // If the limit falls between a letter and its combining mark, the cut moves back before that
    // letter, so the whole cluster is left out rather than split.
    finder.setPosition(PdfText::maximumCharacters);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return text.left(finder.position()) + QChar(0x2026);
}

} // namespace

PdfText::PdfText(const QString &text, const PdfTextStyle &style) : _style(style)
{
    // CRLF is matched first, so it breaks the text once rather than twice.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\n\r\u2028\u2029\u0085\v\f]"));
    // NFC composes a letter and mark into one character where possible, which the standard fonts
    // may then draw.
    QString composed = withinLimit(text).normalized(QString::NormalizationForm_C);
    composed.replace(QLatin1Char('\t'), QLatin1Char(' '));
    _paragraphs = composed.split(lineBreak);
}

QSizeF PdfText::layout(const PdfFonts &fonts, QSizeF room)
{
    const PdfFontMetrics &metrics = fonts.metrics(_style.font);
    _lineHeight = lineSpacing * _style.size;
    _baseline = (_lineHeight - metrics.lineHeight(_style.size)) / 2 + metrics.ascent(_style.size);
    _lines.clear();
    const LineBreaker breaker(room.width());
    qreal width = 0;
    for (const QString &paragraph : std::as_const(_paragraphs)) {
        breaker.breakParagraph(clustersOf(paragraph, fonts, _style), [&](const QList<Cluster> &clusters) {
            Line line;
            for (const Cluster &cluster : clusters) {
                line.text += cluster.text;
                line.width += cluster.width;
                for (const PdfRun &run : cluster.runs) {
                    // Neighbouring runs of one face are joined, so each line is drawn with as few
                    // runs as possible.
                    if (!line.runs.isEmpty() && line.runs.last().face == run.face) {
                        line.runs.last().bytes += run.bytes;
                        line.runs.last().width += run.width;
                    } else {
                        line.runs.append(run);
                    }
                }
            }
            width = std::max(width, line.width);
            _lines.append(std::move(line));
        });
    }
    // The width is that of the widest line, which can exceed the room when a single cluster is
    // wider than the room.
    return remember(QSizeF(width, _lineHeight * _lines.size()));
}

void PdfText::paint(PdfCanvas &canvas, QPointF topLeft) const
{
    for (qsizetype index = 0; index < _lines.size(); ++index)
        canvas.drawText(topLeft + QPointF(0, _baseline + index * _lineHeight), _lines[index].runs, _style);
}

QStringList PdfText::lines() const
{
    QStringList texts;
    for (const Line &line : _lines)
        texts.append(line.text);
    return texts;
}

} // namespace kinlark
