#include "support/pedigree_fixture.h"

#include "chart/pedigree_chart.h"
#include "database/pedigree_store.h"
#include "fixed_chart.h"
#include "pages/trial_mating/planned_litter_marks.h"
#include "pdf/pdf_element.h"
#include "services/app_services.h"
#include "services/planned_litter.h"
#include "support/await_task.h"

#include <QCryptographicHash>

using namespace kinlark;
using namespace kinlark::testing;

class TestPlannedLitter : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> _env;

    // Every word's column and top, by its text, for the words in bold 9 (the cards' first lines).
    static QMap<QString, QPair<int, qreal>> cardNames(const PdfReader &reader)
    {
        QMap<QString, QPair<int, qreal>> names;
        for (const PdfWord &word : reader.words())
            if (word.fontSize == 9 && word.fontName.contains(QStringLiteral("Bold")) && columnOf(word) >= 0)
                names.insert(word.text, {columnOf(word), qRound(word.box.top() * 100) / 100.0});
        return names;
    }

private slots:
    void init() { _env = std::make_unique<TestEnvironment>(); }
    void cleanup() { _env.reset(); }

    void fileNames_data()
    {
        QTest::addColumn<QString>("sire");
        QTest::addColumn<QString>("dam");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << "Rex"
                               << "Bella"
                               << "planned-litter_3-7_Rex x Bella.pdf";
        QTest::newRow("separators") << "A/B"
                                    << "C\nD"
                                    << "planned-litter_3-7_A_B x C_D.pdf";
        // A name that looks like an animal's chart still begins the planned-litter way.
        QTest::newRow("chart-like name") << "pedigree_Rex_1700000000000.pdf"
                                         << "x"
                                         << "planned-litter_3-7_pedigree_Rex_1700000000000.pdf x x.pdf";
    }
    void fileNames()
    {
        QFETCH(QString, sire);
        QFETCH(QString, dam);
        QFETCH(QString, expected);
        QCOMPARE(plannedLitterFileName(3, sire, 7, dam), expected);
    }

    // The chart of the offspring of an animal's sire and dam is that animal's chart, card for
    // card, but for its subject card.
    void sameChartAsARealOffspring()
    {
        const Id subject = addFullTree(*_env);
        const Animal stored = _env->storedAnimal(subject);
        const PedigreeReading real = awaitTask(_env->services().pedigreeStore().read(subject));
        const PedigreeReading planned =
            awaitTask(_env->services().pedigreeStore().readPlannedLitter(*stored.sireId, *stored.damId));

        const auto realPage = buildPedigreePage(real.data, real.settings, QStringLiteral("Subject"));
        const ChartSubject litter{QStringLiteral("Planned litter"),
                                  QStringLiteral("Sire \u00d7 Dam"),
                                  QStringLiteral("Inbreeding (COI) of the planned litter: 0.00 %"),
                                  {},
                                  {}};
        const auto plannedPage = buildPedigreePage(planned.data, planned.settings, QStringLiteral("Litter"), litter);
        const PdfReader realPdf(pedigreeDocumentBytes(*realPage));
        const PdfReader plannedPdf(pedigreeDocumentBytes(*plannedPage));

        QMap<QString, QPair<int, qreal>> expected = cardNames(realPdf);
        QVERIFY(expected.contains(QStringLiteral("DamDamDam")));
        expected.remove(QStringLiteral("Subject"));
        QMap<QString, QPair<int, qreal>> actual = cardNames(plannedPdf);
        QVERIFY(actual.contains(QStringLiteral("Planned")));
        QCOMPARE(actual.value(QStringLiteral("Planned")).first, 0);
        actual.remove(QStringLiteral("Planned"));
        actual.remove(QStringLiteral("litter"));
        QCOMPARE(actual, expected);
        QVERIFY(plannedPdf.copiedText().contains(QStringLiteral("Sire \u00d7 Dam")));
        QVERIFY(plannedPdf.copiedText().contains(QStringLiteral("Inbreeding (COI) of the planned litter: 0.00 %")));
    }

    // An animal's own chart is byte for byte the chart it was before planned litters were marked
    // (the digest of the document the unmarked code made of the same data).
    void animalChartIsUnchanged()
    {
        const auto page = buildPedigreePage(fixedPedigree(), fixedSettings(), QStringLiteral("Subject & Co"));
        const QByteArray bytes = pedigreeDocumentBytes(*page);
        QCOMPARE(bytes.size(), 2443);
        QCOMPARE(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
                 QByteArray("98bdd9606205cc8736bfa1f66969300fef88a24a5782637cb1e46ccd3c898110"));
    }

    // A half-sib mating: Son (Rex × Bella) with Daughter (Rex × Daisy). Rex stands twice in the
    // grandparents' column, his parents twice each among the great-grandparents: each card carries
    // its number in a ring of its colour, and the legend under the inbreeding line lists them.
    void repeatedAncestorsAreMarked()
    {
        const Id old = addAnimal(*_env, QStringLiteral("Old"));
        const Id lady = addAnimal(*_env, QStringLiteral("Lady"), 0, 0, QStringLiteral("f"));
        const Id rex = addAnimal(*_env, QStringLiteral("Rex"), old, lady);
        const Id bella = addAnimal(*_env, QStringLiteral("Bella"), 0, 0, QStringLiteral("f"));
        const Id daisy = addAnimal(*_env, QStringLiteral("Daisy"), 0, 0, QStringLiteral("f"));
        const Id son = addAnimal(*_env, QStringLiteral("Son"), rex, bella);
        const Id daughter = addAnimal(*_env, QStringLiteral("Daughter"), rex, daisy, QStringLiteral("f"));

        PlannedLitterRequest request{son,
                                     QStringLiteral("Son"),
                                     daughter,
                                     QStringLiteral("Daughter"),
                                     QStringLiteral("Inbreeding (COI): 12.50 %"),
                                     _env->documentsPath(),
                                     {},
                                     {}};
        const std::shared_ptr<const InbreedingTable> table = awaitTask(_env->services().breedingFigures().table());
        markRepeatedAncestors(*table, son, daughter, request.marks, request.legend);
        const PdfReader pdf =
            PdfReader::fromFile(awaitTask(printPlannedLitter(request, _env->services().pedigreeStore())));

        // The legend's two blanks after the number read back as one.
        const QString text = pdf.copiedText().simplified();
        const qsizetype note = text.indexOf(QStringLiteral("Inbreeding (COI): 12.50 %"));
        const qsizetype first = text.indexOf(QStringLiteral("1 Rex \u2014 2 times, 12.50 %"));
        QVERIFY2(note >= 0 && first > note, qPrintable(text));
        QVERIFY(text.indexOf(QStringLiteral("2 Old \u2014 2 times, 0.00 %")) > first);
        QVERIFY(text.indexOf(QStringLiteral("3 Lady \u2014 2 times, 0.00 %")) > first);

        // Each number beside its name on both cards: level with the name, right of it, in the card's column.
        const QList<PdfWord> words = pdf.words();
        const QList<std::pair<QString, QString>> marked = {{"Rex", "1"}, {"Old", "2"}, {"Lady", "3"}};
        for (const auto &[name, number] : marked) {
            int beside = 0;
            for (const PdfWord &card : pdf.wordsNamed(name)) {
                if (columnOf(card) < 0)
                    continue;
                for (const PdfWord &word : words)
                    beside += word.text == number && word.box.left() > card.box.right()
                        && word.box.left() < columnTextLeft(columnOf(card)) + 130
                        && qAbs(word.box.center().y() - card.box.center().y()) < 3;
            }
            QCOMPARE(beside, 2);
        }
        // Rex's cards are bordered in the first colour (orange): look along the left edge of his card.
        const QImage page = pdf.render(0, 144);
        const QList<PdfWord> rexes = pdf.wordsNamed(QStringLiteral("Rex"));
        const auto rexCard =
            std::find_if(rexes.begin(), rexes.end(), [](const PdfWord &word) { return columnOf(word) >= 0; });
        QVERIFY(rexCard != rexes.end());
        const qreal cardLeft = columnTextLeft(columnOf(*rexCard)) - 8 - 40 - 8;
        const auto nearOrange = [](QColor colour) {
            return qAbs(colour.red() - 0xE6) < 30 && qAbs(colour.green() - 0x9F) < 30 && qAbs(colour.blue()) < 30;
        };
        QVERIFY(nearOrange(page.pixelColor(qRound((cardLeft + 1) * 2), qRound(rexCard->box.center().y() * 2))));
        // Unrepeated ancestors keep the grey border and no number.
        QVERIFY(pdf.wordsNamed(QStringLiteral("4")).isEmpty());
    }
};

QTEST_MAIN(TestPlannedLitter)
#include "test_planned_litter.moc"
