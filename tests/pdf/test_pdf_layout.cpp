/*
 * Tests of the PDF layout elements. Each test builds rows, columns, stacks, boxes, spacers or
 * texts and lays them out with renderPage on one landscape letter page with 32-point margins. It
 * then reads back word positions, fonts or rendered pixels through PdfReader. Positions are
 * compared in points from the content area's corner, within a 0.6-point tolerance. Expected text
 * heights follow the line model in lineHeight and halfLeading.
 */
#include "pdf/pdf_box.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_error.h"
#include "pdf/pdf_flex.h"
#include "pdf/pdf_spacer.h"
#include "pdf/pdf_stack.h"
#include "pdf/pdf_text.h"
#include "support/pdf_reader.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kinlark;
using kinlark::testing::PdfReader;
using kinlark::testing::PdfWord;

Q_DECLARE_METATYPE(PdfMainAlignment)
Q_DECLARE_METATYPE(PdfCrossAlignment)

namespace {

constexpr qreal margin = 32;
// Allowed distance in points between an expected position and a word box read back from the PDF.
constexpr qreal tolerance = 0.6;

// Lines are 1.15 times the font size apart; Helvetica's letters (ascent and descent) take 0.925
// of it and the rest is shared above and below them.
qreal lineHeight(qreal size)
{
    return 1.15 * size;
}

qreal halfLeading(qreal size)
{
    // For 14 points this is 0.225 × 14 / 2 = 1.575 points above the letters.
    return (1.15 - 0.925) * size / 2;
}

QByteArray renderPage(PdfElement &content)
{
    PdfDocument document;
    // Letter landscape is 792 × 612 points, so the content area is 728 × 548 points.
    document.addPage(PdfDocument::letterLandscape, QMarginsF(margin, margin, margin, margin), content);
    return document.bytes();
}

std::unique_ptr<PdfText> text(const QString &value, qreal size = 10, PdfFont font = PdfFont::Helvetica)
{
    return std::make_unique<PdfText>(value, PdfTextStyle{font, size, Qt::black});
}

// A fixed-size box whose text starts at its top-left corner, so the text shows where it is.
std::unique_ptr<PdfBox> labelledBox(const QString &label, QSizeF size)
{
    auto box = std::make_unique<PdfBox>(PdfBoxStyle{}, text(label));
    box->setFixedSize(size);
    return box;
}

PdfWord onlyWord(const PdfReader &reader, const QString &value)
{
    const QList<PdfWord> words = reader.wordsNamed(value);
    // Anything but exactly one match gives an empty word, so a missing or repeated label does not
    // pass by picking one of several.
    return words.size() == 1 ? words.first() : PdfWord{};
}

bool isPaper(QRgb pixel)
{
    // Near-white counts as paper, so anti-aliased edges of the page background do not count as
    // ink.
    return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250;
}

} // namespace

class TestPdfLayout : public QObject
{
    Q_OBJECT

private slots:
    void pageHasSizeStandardFontsAndNoMetadata()
    {
        PdfColumn column;
        column.add(text(QStringLiteral("Regular"))).add(text(QStringLiteral("Bold"), 10, PdfFont::HelveticaBold));
        const QByteArray bytes = renderPage(column);

        const PdfReader reader(bytes);
        QVERIFY(reader.isValid());
        QCOMPARE(reader.pageCount(), 1);
        QCOMPARE(reader.pageSize(), QSizeF(792, 612));
        // The Info dictionary must have no keys at all; the joined key list is shown when it
        // fails.
        QVERIFY2(reader.infoKeys().isEmpty(), qPrintable(reader.infoKeys().join(u',')));
        QStringList fontNames;
        for (const auto &font : reader.fonts()) {
            fontNames.append(font.name);
            QVERIFY2(!font.embedded, qPrintable(font.name));
        }
        fontNames.sort();
        QCOMPARE(fontNames, QStringList({QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Bold")}));
        QCOMPARE(onlyWord(reader, QStringLiteral("Bold")).fontName, QStringLiteral("Helvetica-Bold"));

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("page.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // The bytes are written to a file so that qpdf can check their structure; an empty result
        // means no problems.
        const QString problems = testing::qpdfCheckProblems(path);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void linesFollowEachOtherFromTheContentAreaCorner()
    {
        PdfColumn column;
        column.add(text(QStringLiteral("First"), 14, PdfFont::HelveticaBold)).add(text(QStringLiteral("Second"), 8));
        const PdfReader reader(renderPage(column));

        const PdfWord first = onlyWord(reader, QStringLiteral("First"));
        const PdfWord second = onlyWord(reader, QStringLiteral("Second"));
        QCOMPARE_LE(qAbs(first.box.left() - margin), tolerance);
        QCOMPARE_LE(qAbs(second.box.left() - margin), tolerance);
        QCOMPARE_LE(qAbs(first.box.top() - (margin + halfLeading(14))), tolerance);
        // The second line starts one 14-point line lower and then its own half leading: 32 + 16.1
        // + 0.9 = 49 points.
        QCOMPARE_LE(qAbs(second.box.top() - (margin + lineHeight(14) + halfLeading(8))), tolerance);
        QCOMPARE(first.fontSize, 14.0);
        QCOMPARE(second.fontSize, 8.0);
    }

    void mainAlignmentPlacesItems_data()
    {
        QTest::addColumn<PdfMainAlignment>("alignment");
        QTest::addColumn<QList<qreal>>("lefts");
        // Three 50-point items in a 728-point row: 578 points are free.
        QTest::newRow("start") << PdfMainAlignment::Start << QList<qreal>{0, 50, 100};
        QTest::newRow("center") << PdfMainAlignment::Center << QList<qreal>{289, 339, 389};
        QTest::newRow("end") << PdfMainAlignment::End << QList<qreal>{578, 628, 678};
        QTest::newRow("space between") << PdfMainAlignment::SpaceBetween << QList<qreal>{0, 339, 678};
        // Space evenly splits 578 into four gaps of 144.5, giving 144.5, 339 and 533.5; space
        // between splits it into two of 289.
        QTest::newRow("space evenly") << PdfMainAlignment::SpaceEvenly << QList<qreal>{144.5, 339, 533.5};
    }

    void mainAlignmentPlacesItems()
    {
        QFETCH(PdfMainAlignment, alignment);
        QFETCH(QList<qreal>, lefts);
        PdfRow row;
        row.setFillsMainAxis(true).setMainAlignment(alignment);
        const QStringList labels{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
        for (const QString &label : labels)
            row.add(labelledBox(label, QSizeF(50, 20)));
        const PdfReader reader(renderPage(row));
        for (int index = 0; index < labels.size(); ++index)
            QCOMPARE_LE(qAbs(onlyWord(reader, labels[index]).box.left() - (margin + lefts[index])), tolerance);
    }

    void columnSpacesItemsEvenlyAndAlignsAcross_data()
    {
        QTest::addColumn<PdfCrossAlignment>("alignment");
        QTest::addColumn<qreal>("narrowLeft");
        QTest::newRow("start") << PdfCrossAlignment::Start << 0.0;
        // The column is as wide as its widest item, 200 points, so a 100-point item centred starts
        // 50 in and one at the end starts 100 in.
        QTest::newRow("center") << PdfCrossAlignment::Center << 50.0;
        QTest::newRow("end") << PdfCrossAlignment::End << 100.0;
    }

    void columnSpacesItemsEvenlyAndAlignsAcross()
    {
        QFETCH(PdfCrossAlignment, alignment);
        QFETCH(qreal, narrowLeft);
        // A 548-point column of 100 + 8 + 100 points: four spaces of 85 points.
        PdfColumn column;
        column.setFillsMainAxis(true).setMainAlignment(PdfMainAlignment::SpaceEvenly).setCrossAlignment(alignment);
        column.add(labelledBox(QStringLiteral("wide"), QSizeF(200, 100)))
            .add(std::make_unique<PdfSpacer>(0, 8))
            .add(labelledBox(QStringLiteral("narrow"), QSizeF(100, 100)));
        const PdfReader reader(renderPage(column));

        const PdfWord wide = onlyWord(reader, QStringLiteral("wide"));
        const PdfWord narrow = onlyWord(reader, QStringLiteral("narrow"));
        QCOMPARE_LE(qAbs(wide.box.left() - margin), tolerance);
        QCOMPARE_LE(qAbs(narrow.box.left() - (margin + narrowLeft)), tolerance);
        // Text sits at each box's top-left, so the gap between the words' tops is the wide box, a
        // space, the spacer and a space: 100 + 85 + 8 + 85 = 278.
        QCOMPARE_LE(qAbs((narrow.box.top() - wide.box.top()) - (100 + 85 + 8 + 85)), tolerance);
    }

    void flexItemsShareTheRowAfterFixedItems()
    {
        // Four columns of flex 2 with 4-point gaps in 728 points: 179 points each.
        PdfRow row;
        const QStringList labels{QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c3"),
                                 QStringLiteral("d4")};
        for (const QString &label : labels) {
            if (label != labels.first())
                row.add(std::make_unique<PdfSpacer>(4, 0));
            auto box = std::make_unique<PdfBox>(PdfBoxStyle{Qt::black, 1, 4, 8, std::nullopt}, text(label));
            // Every box has flex 2, so the 716 points left after three 4-point spacers are split
            // evenly into 179-point boxes, 183 points apart.
            row.add(std::move(box), 2);
        }
        const PdfReader reader(renderPage(row));
        for (int index = 0; index < labels.size(); ++index)
            QCOMPARE_LE(qAbs(onlyWord(reader, labels[index]).box.left() - (margin + 8 + index * 183)), tolerance);
    }

    void textWrapsAtTheBoxWidth_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("lines");
        QTest::newRow("words") << QStringLiteral("The quick brown fox jumps over the lazy dog again and again") << 3;
        // A W of 10 points is 9.44 wide: ten to a line.
        QTest::newRow("one long word") << QString(300, QLatin1Char('W')) << 30;
        // The CRLF counts as one break and the empty line as one line, giving five.
        QTest::newRow("line breaks and an empty line") << QStringLiteral("one\ntwo\r\nthree\n\nfive") << 5;
    }

    void textWrapsAtTheBoxWidth()
    {
        QFETCH(QString, value);
        QFETCH(int, lines);
        constexpr qreal width = 100;
        PdfRow row;
        auto box = std::make_unique<PdfBox>(PdfBoxStyle{}, text(value));
        box->setFixedSize(QSizeF(width, 548));
        row.add(std::move(box));
        const PdfReader reader(renderPage(row));

        const QList<PdfWord> words = reader.words();
        QString printed;
        for (const PdfWord &word : words) {
            QCOMPARE_LE(word.box.right(), margin + width + tolerance);
            printed += word.text;
        }
        // The number of lines is taken from the distance between the first and last word's tops in
        // line heights, plus one.
        QCOMPARE(qRound((words.last().box.top() - words.first().box.top()) / lineHeight(10)) + 1, lines);
        QString expected = value;
        // Words are read back without the spaces and line breaks between them, so whitespace is
        // dropped before comparing the order and completeness of the text.
        expected.remove(QRegularExpression(QStringLiteral("\\s")));
        QCOMPARE(printed, expected);
    }

    void unboundedLayerDoesNotWrapAndStackCutsOffOverflow()
    {
        PdfStack stack;
        // The spacer fills the whole content area, so the stack is exactly 728 × 548 points.
        stack.add(std::make_unique<PdfSpacer>(728, 548));
        auto overflowing = std::make_unique<PdfColumn>();
        for (int line = 0; line < 80; ++line)
            overflowing->add(text(QStringLiteral("line%1 ").arg(line).repeated(30)));
        stack.add(std::move(overflowing), PdfStack::Room::Unbounded);
        const QByteArray bytes = renderPage(stack);
        const PdfReader reader(bytes);

        // Unbounded: each line stays one line, so all thirty copies of the first line share a top.
        const QList<PdfWord> first = reader.wordsNamed(QStringLiteral("line0"));
        QCOMPARE(first.size(), 30);
        QCOMPARE(first.last().box.top(), first.first().box.top());

        const QImage page = reader.render(0, 144);
        const QRect content(qRound(2 * margin), qRound(2 * margin), qRound(2 * 728.0), qRound(2 * 548.0));
        int inked = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                // At 144 dpi the content area is 1456 × 1096 pixels from (64, 64); one pixel of
                // slack allows for anti-aliasing at the clip edge.
                const bool inside = content.adjusted(-1, -1, 1, 1).contains(x, y);
                if (!inside)
                    QVERIFY2(isPaper(page.pixel(x, y)), qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
                else if (!isPaper(page.pixel(x, y)))
                    ++inked;
            }
        }
        // Some ink inside shows that the cut-off layer was still drawn.
        QVERIFY(inked > 0);
    }

    void boxDrawsFillBorderAndRoundedCorners()
    {
        const QColor border(158, 158, 158);
        const QColor fill(224, 224, 224);
        auto box = std::make_unique<PdfBox>(PdfBoxStyle{border, 1, 8, 8, fill});
        box->setFixedSize(QSizeF(100, 50));
        PdfRow row;
        row.add(std::move(box));
        const QImage page = PdfReader(renderPage(row)).render(0, 144);

        auto at = [&page](qreal x, qreal y) {
            // Points from the content corner are turned into 144-dpi pixels.
            return QColor(page.pixel(qRound(2 * (margin + x)), qRound(2 * (margin + y))));
        };
        QCOMPARE(at(50, 25), fill);
        // A quarter point in from the edge lies inside the 1-point border.
        QCOMPARE(at(50, 0.25), border);
        QCOMPARE(at(99.75, 25), border);
        QVERIFY(isPaper(at(0.25, 0.25).rgb())); // cut off by the rounded corner
    }

    // What went wrong in words, with libharu's code after them, never the code alone.
    void libharuErrorsBecomeExceptions()
    {
        PdfColumn column;
        column.add(text(QStringLiteral("x")));
        PdfDocument document;
        try {
            // A 20,000-point page width is more than a PDF allows, so addPage must throw.
            document.addPage(QSizeF(20000, 612), QMarginsF(), column);
            QFAIL("the page was added");
        } catch (const PdfError &error) {
            // The whole message is compared, so both the wording and the library's code in
            // brackets stay as they are.
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("a size or position was beyond what a PDF allows while adding a page (PDF library "
                                    "error 0x1054, detail 0)"));
        }
    }

    // A text of any length gives a page, also on one unbounded line: laid out to its first 10,000
    // characters and "…".
    void longTextIsCutAndDrawn()
    {
        PdfStack stack;
        stack.add(std::make_unique<PdfSpacer>(728, 548));
        // 2^20 = 1,048,576 letters, far past the 10,000-character cut.
        auto longText = text(QStringLiteral("Start ") + QString(1 << 20, QLatin1Char('x')), 14);
        // The pointer is taken before the move, since longText is empty afterwards.
        const PdfText *line = longText.get();
        stack.add(std::move(longText), PdfStack::Room::Unbounded);
        const PdfReader reader(renderPage(stack));
        QVERIFY(reader.isValid());
        QVERIFY(reader.copiedText().startsWith(QStringLiteral("Start xxx")));
        QCOMPARE(line->lines().size(), 1);
        // The 10,000 kept characters plus the ellipsis make 10,001.
        QCOMPARE(line->lines().first().size(), 10001);
        QVERIFY(line->lines().first().endsWith(QChar(0x2026)));
    }
};

QTEST_MAIN(TestPdfLayout)
#include "test_pdf_layout.moc"
