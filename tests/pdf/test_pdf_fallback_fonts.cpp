/*
 * Qt Test suite for the PDF writer's fallback fonts. Text outside the WinAnsi encoding of the
 * standard Helvetica faces is drawn with one embedded subset font, and the tests render small
 * landscape Letter pages and read them back. renderText and renderPage put one element on a page
 * with 32-point margins and return the document's bytes. PdfReader supplies copied text,
 * positioned words, font entries and rasters. qpdfProblems and widthTableCodes hand the bytes to
 * qpdf helpers to check the file's structure and the embedded fonts' width tables. The tests cover
 * exact round trips, width tables limited to drawn characters, "?" for characters no font has, a
 * shared baseline, synthetic bold and wrapping of mixed text.
 */
#include "pdf/haru_document.h"
#include "pdf/pdf_box.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_flex.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_text.h"
#include "support/pdf_reader.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kinlark;
using kinlark::testing::PdfFontEntry;
using kinlark::testing::PdfReader;
using kinlark::testing::PdfWord;

// Lets PdfFont serve as a QTest data column.
Q_DECLARE_METATYPE(PdfFont)

namespace {

// Shared by the page layout and the pixel arithmetic of the raster tests.
constexpr qreal margin = 32;

QByteArray renderPage(PdfElement &content)
{
    PdfDocument document;
    document.addPage(PdfDocument::letterLandscape, QMarginsF(margin, margin, margin, margin), content);
    return document.bytes();
}

// Draws a single text with the given font and size, Helvetica at 10 points by default.
QByteArray renderText(const QString &value, PdfFont font = PdfFont::Helvetica, qreal size = 10)
{
    PdfText text(value, PdfTextStyle{font, size, Qt::black});
    return renderPage(text);
}

QString qpdfProblems(const QByteArray &bytes)
{
    // The temporary folder and the file are removed when this function returns, after qpdf has
    // checked them.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    QFile file(path);
    // A failed open or a short write returns a non-empty message, so the caller's isEmpty check
    // fails.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QStringLiteral("cannot write the file");
    // Closed so the bytes are flushed to disk before qpdf reads the file.
    file.close();
    return testing::qpdfCheckProblems(path);
}

// The character codes the width table (/W) of each embedded font lists, in their order. A
// table lists a code and then the widths of it and the codes after it: [code [width ...] ...].
QList<QList<uint>> widthTableCodes(const QByteArray &bytes)
{
    QList<QList<uint>> tables;
    const QJsonObject objects = testing::qpdfObjects(bytes);
    for (const QJsonValue &object : objects) {
        const QJsonObject font = object.toObject().value("value").toObject();
        // Only CIDFontType2 fonts are read here; every other object is skipped.
        if (font.value("/Subtype").toString() != QLatin1String("/CIDFontType2"))
            continue;
        QList<uint> codes;
        const QJsonArray widths = font.value("/W").toArray();
        // Reads the table in pairs: a first code, then an array with one width per code. For
        // example, [0x430 [w1 w2]] yields 0x430 and 0x431. The `index + 1 < size` test stops
        // before a lone trailing entry.
        for (qsizetype index = 0; index + 1 < widths.size(); index += 2) {
            const uint first = uint(widths.at(index).toInt());
            const qsizetype count = widths.at(index + 1).toArray().size();
            for (qsizetype offset = 0; offset < count; ++offset)
                codes.append(first + uint(offset));
        }
        tables.append(codes);
    }
    return tables;
}

// The lowest row with ink in a band of columns, in pixels.
int lowestInk(const QImage &page, int fromX, int toX)
{
    // Rows are scanned from the bottom up, so the first dark pixel (gray below 128) found is the
    // lowest. The result is -1 when the band holds no ink.
    for (int y = page.height() - 1; y >= 0; --y) {
        for (int x = fromX; x < toX; ++x) {
            if (qGray(page.pixel(x, y)) < 128)
                return y;
        }
    }
    return -1;
}

} // namespace

class TestPdfFallbackFonts : public QObject
{
    Q_OBJECT

private slots:
    void textOutsideWinAnsiIsEmbeddedAndReadsBackExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<PdfFont>("font");
        QTest::newRow("polish") << QStringLiteral("Łukasz Żółć") << PdfFont::Helvetica;
        QTest::newRow("cyrillic, bold") << QStringLiteral("Дружок") << PdfFont::HelveticaBold;
        QTest::newRow("greek") << QStringLiteral("Ωμέγα") << PdfFont::Helvetica;
        QTest::newRow("one letter inside a latin word") << QStringLiteral("Zoë Dvořák") << PdfFont::HelveticaBold;
        QTest::newRow("combining accent without a composed letter")
            << QStringLiteral("Jos\u0303e") << PdfFont::Helvetica;
        QTest::newRow("japanese") << QStringLiteral("名前") << PdfFont::HelveticaBold;
    }

    void textOutsideWinAnsiIsEmbeddedAndReadsBackExactly()
    {
        QFETCH(QString, value);
        QFETCH(PdfFont, font);
        // The "Latin " prefix stays in the standard face, so each page mixes one standard and one
        // embedded font.
        const QByteArray bytes = renderText(QStringLiteral("Latin ") + value, font);
        const PdfReader reader(bytes);

        // The copied text must match character for character, including the space where the two
        // fonts meet.
        QCOMPARE(reader.copiedText(), QStringLiteral("Latin ") + value);
        const QString standard =
            font == PdfFont::HelveticaBold ? QStringLiteral("Helvetica-Bold") : QStringLiteral("Helvetica");
        // value(0) yields an empty word when "Latin" is missing, so the comparison fails instead
        // of crashing.
        QCOMPARE(reader.wordsNamed(QStringLiteral("Latin")).value(0).fontName, standard);
        QStringList embedded;
        // Every font that is not embedded must be the standard face, and exactly one font may be
        // embedded.
        for (const PdfFontEntry &entry : reader.fonts()) {
            if (entry.embedded)
                embedded.append(entry.name);
            else
                QCOMPARE(entry.name, standard);
        }
        // A subset's name starts with a tag of six capitals and "+".
        QCOMPARE(embedded.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")).match(embedded.first()).hasMatch(),
                 qPrintable(embedded.first()));
        const QString problems = qpdfProblems(bytes);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // libharu writes the width of every character the font has; only those drawn are kept.
    void widthTableListsOnlyTheCharactersDrawn_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<uint>>("codes");
        // The 15 characters hold 11 distinct letters. "о" appears three times and "к" twice, yet
        // each code is listed once, in ascending order: Д 0x414, Л 0x41b, а 0x430 … у 0x443.
        QTest::newRow("cyrillic, repeated letters")
            << QStringLiteral("Латин Дружок ок")
            << QList<uint>{0x414, 0x41b, 0x430, 0x436, 0x438, 0x43a, 0x43d, 0x43e, 0x440, 0x442, 0x443};
        // "Rex " stays in Helvetica, so the table holds only Ω, U+03A9.
        QTest::newRow("one greek letter") << QStringLiteral("Rex Ω") << QList<uint>{0x3a9};
    }

    void widthTableListsOnlyTheCharactersDrawn()
    {
        QFETCH(QString, value);
        QFETCH(QList<uint>, codes);
        // One embedded font is expected, so exactly one table.
        const QList<QList<uint>> tables = widthTableCodes(renderText(value));
        QCOMPARE(tables.size(), 1);
        QCOMPARE(tables.first(), codes);
    }

    void charactersNoFontHasPrintAsQuestionMarks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("printed");
        // U+0378 is unassigned in Unicode. Each emoji is one code point in two UTF-16 units, yet
        // it prints as a single "?".
        QTest::newRow("unassigned code point") << QStringLiteral("Rex\u0378ok") << QStringLiteral("Rex?ok");
        QTest::newRow("emoji only") << QStringLiteral("\U0001F436\U0001F431") << QStringLiteral("??");
    }

    void charactersNoFontHasPrintAsQuestionMarks()
    {
        QFETCH(QString, value);
        QFETCH(QString, printed);
        QCOMPARE(PdfReader(renderText(value)).copiedText(), printed);
    }

    void standardAndFallbackLettersShareTheBaseline()
    {
        // H and Ж both stand on the baseline; at 48 points on 144 dpi one pixel is half a point.
        PdfText text(QStringLiteral("HЖH"), PdfTextStyle{PdfFont::Helvetica, 48, Qt::black});
        // Page 0 is rendered at 144 dpi, which is 2 pixels per point.
        const QImage page = PdfReader(renderPage(text)).render(0, 144);
        // The 32-point margin is 64 pixels.
        const int left = qRound(2 * margin);
        // Helvetica's H is 722/1000 em wide. At 48 points that is 34.66 points, about 69 pixels.
        const int helveticaH = qRound(2 * 0.722 * 48);
        // The H band is inset 4 pixels on each side, 68 to 129. The Ж band starts 8 pixels after
        // the H ends, 141 to 173.
        const int bottomOfH = lowestInk(page, left + 4, left + helveticaH - 4);
        const int bottomOfZhe = lowestInk(page, left + helveticaH + 8, left + helveticaH + 40);
        QVERIFY(bottomOfH > 0);
        // Equal lowest rows mean both glyphs sit on the same baseline.
        QCOMPARE(bottomOfZhe, bottomOfH);
    }

    void boldAndRegularTextOfAFaceWithoutBoldBothShow()
    {
        // The Japanese font has no bold: bold text uses it thickened, in the same embedded font.
        PdfColumn column;
        column.add(std::make_unique<PdfText>(QStringLiteral("名"), PdfTextStyle{PdfFont::Helvetica, 20, Qt::black}))
            .add(std::make_unique<PdfText>(QStringLiteral("前"), PdfTextStyle{PdfFont::HelveticaBold, 20, Qt::black}));
        const QByteArray bytes = renderPage(column);
        const PdfReader reader(bytes);
        QCOMPARE(reader.copiedText().remove(QRegularExpression(QStringLiteral("\\s"))), QStringLiteral("名前"));
        // At 72 dpi one pixel is one point, so the pixel bounds below are in points.
        const QImage page = reader.render(0, 72);
        for (int line = 0; line < 2; ++line) {
            int inked = 0;
            // Each band is 23 pixels high, the 20-point size times 1.15, starting at the 32-point
            // top margin. Columns 32 to 60 cover one 20-point glyph. Each band needs more than 10
            // dark pixels.
            for (int y = 32 + line * 23; y < 32 + (line + 1) * 23; ++y)
                for (int x = 32; x < 60; ++x)
                    inked += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
            QVERIFY2(inked > 10, qPrintable(QStringLiteral("line %1").arg(line)));
        }
    }

    void mixedTextIsMeasuredAndWrappedAsOneText_data()
    {
        QTest::addColumn<QString>("value");
        // Repeated six times, so the text has to wrap at 100 points.
        QTest::newRow("words of both kinds") << QStringLiteral("Дружок Zoë Dvořák Ωμέγα Łukasz Żółć Ærø ").repeated(6);
        // One word of 160 characters with no space, so breaks must fall inside the word.
        QTest::newRow("one long word") << QStringLiteral("ЖжWж").repeated(40);
        // 80 letters, each followed by a combining tilde. No line may start with the tilde.
        QTest::newRow("letters with combining accents") << QStringLiteral("q\u0303").repeated(80);
    }

    void mixedTextIsMeasuredAndWrappedAsOneText()
    {
        QFETCH(QString, value);
        constexpr qreal width = 100;
        HaruDocument haru;
        PdfFonts fonts(haru);
        PdfText text(value, PdfTextStyle{PdfFont::Helvetica, 10, Qt::black});
        // Laid out with fonts from its own HaruDocument, unbounded in height, so only the width
        // forces breaks.
        const QSizeF size = text.layout(fonts, QSizeF(width, pdfUnbounded));
        QVERIFY(text.lines().size() > 1);
        // Each line is 11.5 points, which is 1.15 times the 10-point size.
        QCOMPARE(size.height(), text.lines().size() * 11.5);
        for (const QString &line : text.lines())
            QVERIFY2(!QChar::isMark(line.toUcs4().value(0)), qPrintable(line));
        // Spaces are stripped on both sides, so breaks may drop spaces but every other character
        // must survive, in order.
        QString joined = text.lines().join(QString());
        joined.remove(QLatin1Char(' '));
        QString expected = value;
        expected.remove(QLatin1Char(' '));
        QCOMPARE(joined, expected);

        // Drawn, every word stays inside the width it was wrapped to.
        PdfRow row;
        auto box = std::make_unique<PdfBox>(PdfBoxStyle{}, std::make_unique<PdfText>(value, PdfTextStyle{}));
        // A height of 548 is the page height of 612 minus two 32-point margins.
        box->setFixedSize(QSizeF(width, 548));
        row.add(std::move(box));
        for (const PdfWord &word : PdfReader(renderPage(row)).words())
            QVERIFY2(word.box.right() <= margin + width + 0.6, qPrintable(word.text));
    }
};

QTEST_MAIN(TestPdfFallbackFonts)
#include "test_pdf_fallback_fonts.moc"
