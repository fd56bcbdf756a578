/*
 * Tests of the pedigree chart page: an animal and its ancestors are stored in a fresh
 * TestEnvironment, read back through the pedigree store, laid out by buildPedigreePage and
 * serialised by pedigreeDocumentBytes. Most tests go through chartFor, which also writes the bytes
 * to a file and has qpdf check it before returning a PdfReader. Assertions find words by text,
 * font and column, with column 0 for the subject through 3 for great-grandparents, and compare
 * their positions with point values worked out from the layout's sizes. Missing ancestors appear
 * as "Unknown" cards.
 */
#include "support/pedigree_fixture.h"

#include "chart/pedigree_chart.h"
#include "database/pedigree_store.h"
#include "pdf/pdf_element.h"
#include "services/app_services.h"
#include "support/await_task.h"

#include <QRegularExpression>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Card tops in the content area: the subject's card centred; in columns 2 to 4 the upper block,
// the 8-point spacer and the lower block spread evenly over 548 points. Every card here is 56
// points high (inset 8 + photo 40 + inset 8), so a card's name starts 19.24 points below its
// top: its two text lines of 9 and 8 points, 1.15 times their size high, are centred beside the
// photo, and the letters of the first sit 1.01 points (half the 9-point line's leading) below its
// top.
constexpr qreal nameOffset = 8 + (40 - 1.15 * (9 + 8)) / 2 + (1.15 - 0.925) * 9 / 2;

// Each Sire or Dam in a name is one step further from the subject, so the count of steps is the
// card's column. Tops are measured from the content area's top; the test adds the 32-point margin.
// Subject 246 = (548 − 56) / 2, and the parents 107 and 385 sit 139 points either side of its
// centre at 274.
const QList<QPair<QString, qreal>> expectedCardTops = {
    {QStringLiteral("Subject"), 246},     {QStringLiteral("Sire"), 107},        {QStringLiteral("Dam"), 385},
    {QStringLiteral("SireSire"), 75},     {QStringLiteral("SireDam"), 139},     {QStringLiteral("DamSire"), 353},
    {QStringLiteral("DamDam"), 417},      {QStringLiteral("SireSireSire"), 13}, {QStringLiteral("SireSireDam"), 77},
    {QStringLiteral("SireDamSire"), 137}, {QStringLiteral("SireDamDam"), 201},  {QStringLiteral("DamSireSire"), 291},
    {QStringLiteral("DamSireDam"), 355},  {QStringLiteral("DamDamSire"), 415},  {QStringLiteral("DamDamDam"), 479},
};

// The tops of the empty cards' "Unknown" words in one column, from the top.
QList<qreal> unknownTops(const PdfReader &reader, int column)
{
    QList<qreal> tops;
    // Only the 10-point "Unknown" words of empty cards are counted; the same word at other sizes
    // is ignored.
    for (const PdfWord &word : reader.wordsNamed(QStringLiteral("Unknown")))
        if (columnOf(word) == column && word.fontSize == 10)
            tops.append(word.box.top());
    // Sorted by top, which grows down the page, so the list runs from top to bottom.
    std::sort(tops.begin(), tops.end());
    return tops;
}

QList<qreal> gaps(const QList<qreal> &tops)
{
    QList<qreal> result;
    for (qsizetype index = 1; index < tops.size(); ++index)
        result.append(qRound((tops[index] - tops[index - 1]) * 100) / 100.0);
    return result;
}

// Nothing inked outside the content area (the page less its 32-point margins).
void verifyNothingOutsideTheContentArea(const PdfReader &reader)
{
    // At 72 one pixel is one point, so the 792 by 612 page has its content between 32 and 760
    // across and 32 and 580 down; the test leaves one pixel of slack at each edge for
    // antialiasing.
    const QImage page = reader.render(0, 72);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (x < 31 || y < 31 || x > 761 || y > 581)
                QVERIFY2(QColor(page.pixel(x, y)).lightness() > 250, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

void verifyPdfFile(const QString &path)
{
    // An empty result means qpdf reported nothing wrong with the file.
    const QString problems = qpdfCheckProblems(path);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

} // namespace

// The chart is drawn from what the pedigree reads return, without any form.
class TestPedigreeChart : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> _env;
    // The bytes of the last chart, for tests that search the raw PDF syntax.
    QByteArray _lastDocument;

    // The chart of the stored animal, titled with its stored name unless told otherwise.
    PdfReader chartFor(Id animalId, const QString &titleName = QString())
    {
        const PedigreeReading read = awaitTask(_env->services().pedigreeStore().read(animalId));
        // With no title given, the name of the depth-1 animal, the subject, is used; value_or
        // leaves the title empty if that name is unset.
        QString title = titleName;
        for (const PedigreeAnimal &animal : read.data.animals)
            if (title.isEmpty() && animal.depth == 1)
                title = animal.name.value_or(QString());
        const std::unique_ptr<PdfElement> page = buildPedigreePage(read.data, read.settings, title);
        _lastDocument = pedigreeDocumentBytes(*page);
        const QString path = _env->documentsPath() + QStringLiteral("/chart.pdf");
        // Written to disk because the qpdf check works on a file.
        writeFile(path, _lastDocument);
        verifyPdfFile(path);
        return PdfReader(_lastDocument);
    }

private slots:
    void init() { _env = std::make_unique<TestEnvironment>(); }
    void cleanup() { _env.reset(); }

    void unusableDataIsRefused_data()
    {
        // Two inputs buildPedigreePage must refuse with a runtime_error whose text matches
        // exactly: no animals at all, and a date of birth that is not a date.
        QTest::addColumn<QString>("dateOfBirth");
        QTest::addColumn<bool>("withSubject");
        QTest::addColumn<QString>("error");
        QTest::newRow("no subject") << QString() << false << QStringLiteral("The animal's record no longer exists");
        QTest::newRow("date of birth is no date")
            << QStringLiteral("garbage") << true << QStringLiteral("Invalid date of birth: garbage");
    }

    void unusableDataIsRefused()
    {
        QFETCH(QString, dateOfBirth);
        QFETCH(bool, withSubject);
        QFETCH(QString, error);
        PedigreeData data;
        if (withSubject)
            data.animals.push_back(PedigreeAnimal{1, 7, QStringLiteral("Bella"), QStringLiteral("f"), 0, 0, dateOfBirth,
                                                  std::nullopt, std::nullopt});
        // If buildPedigreePage returns normally, QFAIL marks the test failed.
        try {
            buildPedigreePage(data, std::nullopt, QStringLiteral("Bella"));
            QFAIL("no error");
        } catch (const std::runtime_error &caught) {
            QCOMPARE(QString::fromUtf8(caught.what()), error);
        }
    }

    // Leaving out the values of one animal (its stored values are about to be deleted) leaves every
    // other card as it was.
    void droppedValuesAreNotPrinted()
    {
        // Coat is printed, in display order 1.
        const Id coat = addField(*_env, QStringLiteral("Coat"), true, 1);
        const Id sire = addAnimal(*_env, QStringLiteral("Rex"));
        const Id subject = addAnimal(*_env, QStringLiteral("Bella"), sire, 0, QStringLiteral("f"));
        addValue(*_env, subject, coat, QStringLiteral("Sable"));
        addValue(*_env, sire, coat, QStringLiteral("Merle"));
        PedigreeReading read = awaitTask(_env->services().pedigreeStore().read(subject));
        // Only the read data in memory loses the subject's values; the stored ones stay, so the
        // chart shows what it would once they are deleted.
        read.data.dropValuesOf(subject);
        const std::unique_ptr<PdfElement> page = buildPedigreePage(read.data, read.settings, QStringLiteral("Bella"));
        const PdfReader reader(pedigreeDocumentBytes(*page));
        QCOMPARE(reader.wordsNamed(QStringLiteral("Sable")).size(), 0);
        QCOMPARE(reader.wordsNamed(QStringLiteral("Merle")).size(), 1);
        const QList<PdfWord> labels = reader.wordsNamed(QStringLiteral("Coat:"));
        // With the subject's values gone, the single Coat label left is on the sire's card in
        // column 1.
        QCOMPARE(labels.size(), 1);
        QCOMPARE(columnOf(labels.first()), 1);
    }

    void fullTreeFillsFourColumnsOnALandscapeLetterPage()
    {
        const PdfReader reader = chartFor(addFullTree(*_env));
        QVERIFY(reader.isValid());
        QCOMPARE(reader.pageCount(), 1);
        // A landscape Letter page in points. The font checks allow only the two standard Helvetica
        // faces, not embedded.
        QCOMPARE(reader.pageSize(), QSizeF(792, 612));
        QVERIFY(reader.infoKeys().isEmpty());
        for (const PdfFontEntry &font : reader.fonts()) {
            QVERIFY2(font.name == QLatin1String("Helvetica") || font.name == QLatin1String("Helvetica-Bold"),
                     qPrintable(font.name));
            QVERIFY(!font.embedded);
        }

        for (const auto &[name, cardTop] : expectedCardTops) {
            // The title repeats the subject's name; the card's copy is the one in column 1.
            QList<PdfWord> words = reader.wordsNamed(name);
            // The title repeats the subject's name at another size, so only the 9-point card names
            // are kept.
            words.removeIf([](const PdfWord &word) { return word.fontSize != 9; });
            QCOMPARE(words.size(), 1);
            const int column =
                name == QLatin1String("Subject") ? 0 : int(name.count(QRegularExpression(QStringLiteral("Sire|Dam"))));
            QCOMPARE(columnOf(words.first()), column);
            QCOMPARE(words.first().fontName, QStringLiteral("Helvetica-Bold"));
            // Expected top = margin 32 + card top + nameOffset: for Subject, 32 + 246 + 19.24 =
            // 297.24, within 0.6.
            QVERIFY2(qAbs(words.first().box.top() - (32 + cardTop + nameOffset)) < 0.6,
                     qPrintable(QStringLiteral("%1 at %2").arg(name).arg(words.first().box.top())));
        }
        // The second card line: date of birth and sex word in Helvetica 8.
        const QList<PdfWord> dates = reader.wordsNamed(QStringLiteral("03/15/2020"));
        // Every animal in the full tree has the same date of birth, so 15 copies are expected, one
        // per card.
        QCOMPARE(dates.size(), 15);
        QCOMPARE(dates.first().fontSize, 8.0);
        QCOMPARE(reader.wordsNamed(QStringLiteral("Male")).size(), 8);
        QCOMPARE(reader.wordsNamed(QStringLiteral("Female")).size(), 7);
        // A full tree leaves no empty card in the last column.
        QVERIFY(unknownTops(reader, 3).isEmpty());
    }

    void missingAncestorsShowEmptyCards_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QList<int>>("unknownPerColumn");
        QTest::addColumn<QList<qreal>>("greatGrandparentGaps");
        // 60 = card 56 + 4 between cards of a side without parent; 64 = 56 + 8 within a pair.
        // Between the sides: the last card, the even spaces around the 8-point spacer.
        QTest::newRow("no parents") << "lone" << QList<int>{0, 2, 4, 8}
                                    << QList<qreal>{60, 60, 60, 56 + 17 + 8 + 17, 60, 60, 60};
        QTest::newRow("sire id of no stored animal")
            << "dangling" << QList<int>{0, 2, 4, 8} << QList<qreal>{60, 60, 60, 56 + 17 + 8 + 17, 60, 60, 60};
        QTest::newRow("sire without parents")
            << "sireOnly" << QList<int>{0, 1, 4, 8} << QList<qreal>{64, 60, 64, 56 + 15 + 8 + 15, 60, 60, 60};
    }

    void missingAncestorsShowEmptyCards()
    {
        QFETCH(QString, shape);
        QFETCH(QList<int>, unknownPerColumn);
        QFETCH(QList<qreal>, greatGrandparentGaps);
        Id subject = 0;
        // 9999 names no stored animal, so that sire must be drawn as missing, just like a sire id
        // of 0.
        if (shape == QLatin1String("lone"))
            subject = addAnimal(*_env, QStringLiteral("Lone"));
        else if (shape == QLatin1String("dangling"))
            subject = addAnimal(*_env, QStringLiteral("Lone"), 9999, 0);
        else
            subject = addAnimal(*_env, QStringLiteral("Lone"), addAnimal(*_env, QStringLiteral("Father")), 0);
        const PdfReader reader = chartFor(subject);

        for (int column = 0; column < 4; ++column)
            QCOMPARE(unknownTops(reader, column).size(), unknownPerColumn[column]);
        for (const PdfWord &word : reader.wordsNamed(QStringLiteral("Unknown")))
            QCOMPARE(word.fontName, QStringLiteral("Helvetica"));
        QCOMPARE(gaps(unknownTops(reader, 3)), greatGrandparentGaps);
    }

    void ancestorOnTwoPathsIsDrawnAtEachPlace()
    {
        // Grandsire is the sire of both parents; the subject's sire and dam are the same record.
        const Id grandsire = addAnimal(*_env, QStringLiteral("Grandsire"));
        const Id sire = addAnimal(*_env, QStringLiteral("Father"), grandsire, 0);
        const Id dam = addAnimal(*_env, QStringLiteral("Mother"), grandsire, 0, QStringLiteral("f"));
        const PdfReader twoPaths = chartFor(addAnimal(*_env, QStringLiteral("Pup"), sire, dam));
        const QList<PdfWord> grandsires = twoPaths.wordsNamed(QStringLiteral("Grandsire"));
        QCOMPARE(grandsires.size(), 2);
        QCOMPARE(columnOf(grandsires[0]), 2);
        QCOMPARE(columnOf(grandsires[1]), 2);

        const PdfReader sameParent = chartFor(addAnimal(*_env, QStringLiteral("Odd"), sire, sire));
        // With the same record as sire and dam, Father fills both parent places and each copy
        // brings its own Grandsire card.
        QCOMPARE(sameParent.wordsNamed(QStringLiteral("Father")).size(), 2);
        QCOMPARE(sameParent.wordsNamed(QStringLiteral("Grandsire")).size(), 2);
    }

    void cyclicParentLinksGiveAFiniteChart()
    {
        const Id loop = addAnimal(*_env, QStringLiteral("Loop"));
        // Raw SQL makes Loop its own sire and dam, a link addAnimal is never given here; the chart
        // still ends, because it stops at four columns.
        _env->exec(QStringLiteral("UPDATE Animals SET sireId = ?, damId = ? WHERE id = ?"), {loop, loop, loop});
        const PdfReader reader = chartFor(loop);
        // Itself in every place: one card in column 1 (besides the title), 2, 4 and 8 in the others.
        QCOMPARE(reader.wordsNamed(QStringLiteral("Loop")).size(), 1 + 1 + 2 + 4 + 8);
    }

    void cardsPrintOnlyFieldsMarkedForThePedigree()
    {
        const Id subject = addAnimal(*_env, QStringLiteral("Bella"), addAnimal(*_env, QStringLiteral("Rex")), 0);
        // Coat and Titles are printed, with display orders 2 and 3; Microchip is not printed.
        const Id coat = addField(*_env, QStringLiteral("Coat"), true, 2);
        const Id secret = addField(*_env, QStringLiteral("Microchip"), false, 1);
        const Id notes = addField(*_env, QStringLiteral("Titles"), true, 3);
        addValue(*_env, subject, coat, QStringLiteral("Sable"));
        addValue(*_env, subject, secret, QStringLiteral("985112"));
        addValue(*_env, subject, notes, QStringLiteral("CH\nBIS"));
        // Rex was added just before the subject, so subject − 1 is taken to be the sire's id.
        addValue(*_env, subject - 1, coat, QStringLiteral("Tricolour"));
        const PdfReader reader = chartFor(subject);

        QVERIFY(!reader.text().contains(QLatin1String("985112")));
        QVERIFY(!reader.text().contains(QLatin1String("Microchip")));
        const PdfWord sable = reader.wordsNamed(QStringLiteral("Sable")).value(0);
        // Field values print at 7 points.
        QCOMPARE(sable.fontSize, 7.0);
        QCOMPARE(reader.wordsNamed(QStringLiteral("Tricolour")).size(), 1);
        QList<int> coatColumns;
        for (const PdfWord &word : reader.wordsNamed(QStringLiteral("Coat:")))
            coatColumns.append(columnOf(word));
        std::sort(coatColumns.begin(), coatColumns.end());
        QCOMPARE(coatColumns, QList<int>({0, 1}));
        // Coat (display order 2) before Titles (3), whose value's line break starts a new line.
        const PdfWord titles = reader.wordsNamed(QStringLiteral("Titles:")).value(0);
        const PdfWord bis = reader.wordsNamed(QStringLiteral("BIS")).value(0);
        QVERIFY(titles.box.top() > sable.box.top());
        QCOMPARE(columnOf(bis), 0);
        // The line break in the Titles value puts BIS one 7-point line, 7 × 1.15 = 8.05 points,
        // below the Titles label.
        QVERIFY(qAbs(bis.box.top() - titles.box.top() - 7 * 1.15) < 0.1);
    }

    void titleBlockShowsFormNameAndBreederDetails_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<qreal>>("tops");
        // Lines 1.15 times their size high, the letters half the leading below a line's top:
        // title 14 pt (16.1 high, letters at +1.575) at 32; 4 gap; breeder 9 pt bold (10.35,
        // +1.0125); 2 gap; 8-pt lines (9.2, +0.9).
        QTest::newRow("none") << "" << QStringList{"Edited"} << QList<qreal>{33.575};
        QTest::newRow("name only, contacts null") << "INSERT INTO BreederSettings (breederName) VALUES ('Kennel')"
                                                  << QStringList{"Edited", "Kennel"} << QList<qreal>{33.575, 53.1125};
        QTest::newRow("three-line address, phone and website")
            << "INSERT INTO BreederSettings (breederName, address, phone, website) VALUES "
               "('Kennel', 'Road' || char(10) || 'Town' || char(10) || 'Land', '555', 'example.org')"
            << QStringList{"Edited", "Kennel", "Road", "Town", "Land", "555", "example.org"}
            << QList<qreal>{33.575, 53.1125, 65.35, 74.55, 83.75, 94.95, 104.15};
        // Only the first BreederSettings row is printed, and an email line directly follows the
        // name.
        QTest::newRow("first of two rows, email only")
            << "INSERT INTO BreederSettings (breederName, email) VALUES ('First', 'a@b.c'), ('Second', 'x@y.z')"
            << QStringList{"Edited", "First", "a@b.c"} << QList<qreal>{33.575, 53.1125, 65.35};
    }

    void titleBlockShowsFormNameAndBreederDetails()
    {
        QFETCH(QString, settings);
        QFETCH(QStringList, lines);
        QFETCH(QList<qreal>, tops);
        // The "none" row leaves BreederSettings empty.
        if (!settings.isEmpty())
            _env->exec(settings);
        // The given title differs from the stored name, so the title and the card can be checked
        // separately.
        const PdfReader reader = chartFor(addAnimal(*_env, QStringLiteral("Stored")), QStringLiteral("Edited"));

        for (qsizetype index = 0; index < lines.size(); ++index) {
            const PdfWord word = reader.wordsNamed(lines[index]).value(0);
            // Every title-block line starts at the 32-point left margin.
            QVERIFY2(
                qAbs(word.box.left() - 32) < 0.6 && qAbs(word.box.top() - tops[index]) < 0.6,
                qPrintable(QStringLiteral("%1 at %2,%3").arg(lines[index]).arg(word.box.left()).arg(word.box.top())));
        }
        QCOMPARE(reader.wordsNamed(QStringLiteral("Edited")).value(0).fontSize, 14.0);
        QCOMPARE(reader.wordsNamed(QStringLiteral("Edited")).value(0).fontName, QStringLiteral("Helvetica-Bold"));
        QCOMPARE(reader.wordsNamed(QStringLiteral("Second")).size(), 0);
        // The card shows the stored name.
        QCOMPARE(columnOf(reader.wordsNamed(QStringLiteral("Stored")).value(0)), 0);
    }

    void longNamesWrapInsideTheirCardAndNothingLeavesTheContentArea()
    {
        QString longName;
        // Words such as "Longname0 " and "Longname10 " are appended until the text reaches 1000
        // characters; the subject's name is a single 1000-character word with no space to break
        // at.
        while (longName.size() < 1000)
            longName += QStringLiteral("Longname%1 ").arg(longName.size());
        const Id subject = addAnimal(*_env, QString(1000, QLatin1Char('W')).left(999) + QStringLiteral("Z"),
                                     addAnimal(*_env, longName.trimmed()), 0);
        const PdfReader reader = chartFor(subject);
        for (const PdfWord &word : reader.words()) {
            if (word.fontSize == 14)
                continue; // the title does not wrap: the page cuts it off
            // Columns are 183 points apart from the margin, and each card is 179 wide: 3 × 183 +
            // 179 = 728, the page's 792 less both margins. A word must end 8 points inside its
            // card, e.g. by 32 + 183 + 171 = 386 in column 1.
            const int column = int((word.box.left() - 32) / 183);
            QVERIFY2(word.box.right() <= 32 + column * 183 + 179 - 8 + 0.6, qPrintable(word.text));
        }
        verifyNothingOutsideTheContentArea(reader);
    }

    void namesInAnyScriptPrintExactlyAsText()
    {
        // Latin with diacritics, Cyrillic and Greek, which standard Helvetica does not cover in
        // full.
        const QStringList names{QStringLiteral("Łukasz Żółć"), QStringLiteral("Дружок"), QStringLiteral("Ωμέγα"),
                                QStringLiteral("Zoë Dvořák")};
        const Id sire = addAnimal(*_env, names[1], addAnimal(*_env, names[2]), addAnimal(*_env, names[3]));
        const PdfReader reader = chartFor(addAnimal(*_env, names[0], sire, 0));

        const QString text = reader.copiedText();
        for (const QString &name : names)
            QVERIFY2(text.contains(name), qPrintable(name));
        QStringList standard;
        QStringList embedded;
        for (const PdfFontEntry &font : reader.fonts())
            (font.embedded ? embedded : standard).append(font.name);
        standard.sort();
        QCOMPARE(standard, QStringList({QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Bold")}));
        QCOMPARE(embedded.size(), 1);
        // The one embedded font must carry a subset tag: six capital letters and a plus.
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")).match(embedded.first()).hasMatch(),
                 qPrintable(embedded.first()));
    }

    void unusualNamesStillGiveAChart_data()
    {
        QTest::addColumn<QString>("name");
        // The combining row expects the accent after o in "Zoe" to come back composed while the
        // one in "Jos" stays as written. Emoji come back as question marks, and the 1 MiB name is
        // checked only by its start.
        QTest::addColumn<QString>("printed"); // as the text layer gives it back; empty: not checked
        QTest::newRow("mixed scripts") << QStringLiteral("Ærø Łukasz Дружок Ωμέγα 名前")
                                       << QStringLiteral("Ærø Łukasz Дружок Ωμέγα 名前");
        QTest::newRow("combining accents")
            << QStringLiteral("Jos\u0303e Zoe\u0308") << QStringLiteral("Jos\u0303e Zoë");
        // Right-to-left text is drawn in the order it is stored.
        QTest::newRow("right to left") << QStringLiteral("שלום") << QString();
        QTest::newRow("emoji only") << QStringLiteral("\U0001F436\U0001F431\U0001F42D") << QStringLiteral("???");
        QTest::newRow("1000 cyrillic characters") << QStringLiteral("Дружок ").repeated(143).left(1000) << QString();
        QTest::newRow("a name of 1 MiB") << QStringLiteral("Start ") + QString(1 << 20, QLatin1Char('x'))
                                         << QStringLiteral("Start xxx");
    }

    void unusualNamesStillGiveAChart()
    {
        QFETCH(QString, name);
        QFETCH(QString, printed);
        // Subject, sire and dam all carry the name, so three cards have to fit it.
        const Id subject =
            addAnimal(*_env, name, addAnimal(*_env, name), addAnimal(*_env, name, 0, 0, QStringLiteral("f")));
        const PdfReader reader = chartFor(subject);
        QVERIFY(reader.isValid());
        if (!printed.isEmpty())
            QVERIFY2(reader.copiedText().contains(printed), qPrintable(reader.copiedText()));
        verifyNothingOutsideTheContentArea(reader);
    }

    void photosAreEmbeddedAtCardResolution()
    {
        const QString photo =
            writeFile(_env->documentsPath() + QStringLiteral("/animal_images/big.jpg"), jpegPhoto(QSize(1800, 1800)));
        const Id sire = addAnimal(*_env, QStringLiteral("Rex"), 0, 0, QStringLiteral("m"), photo);
        const Id subject = addAnimal(*_env, QStringLiteral("Bella"), sire, 0, QStringLiteral("f"),
                                     _env->documentsPath() + QStringLiteral("/animal_images/gone.jpg"));
        const PdfReader reader = chartFor(subject);
        QVERIFY(reader.isValid());
        const QByteArray pdf = _lastDocument;
        QCOMPARE(pdf.count("/Subtype /Image"), 1);
        // The embedded image is 167 pixels wide, not 1800, and the whole document stays under 60
        // KiB.
        QVERIFY(pdf.contains("/Width 167"));
        QCOMPARE_LT(pdf.size(), 60 * 1024);

        // The photo covers the sire's square in column 2.
        const PdfWord rex = reader.wordsNamed(QStringLiteral("Rex")).value(0);
        const QImage page = reader.render(0, 144);
        // The same spot as in the photo tests: the square's centre left of the name, with point
        // coordinates doubled for the 144 rendering. Only red and green are checked against the
        // default orange photo.
        const QColor inPhoto = page.pixelColor(qRound(2 * (rex.box.left() - 8 - 20)), qRound(2 * (rex.box.top() + 4)));
        QVERIFY2(qAbs(inPhoto.red() - 200) < 30 && qAbs(inPhoto.green() - 120) < 30, qPrintable(inPhoto.name()));
    }
};

QTEST_MAIN(TestPedigreeChart)
#include "test_pedigree_chart.moc"
