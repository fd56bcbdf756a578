#include "support/pedigree_fixture.h"

#include "chart/pedigree_chart.h"
#include "chart/planned_litter.h"
#include "database/pedigree_store.h"
#include "pedigree/pdf_element.h"
#include "services/app_services.h"
#include "support/await_task.h"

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
        const ChartSubject litter{QStringLiteral("Planned litter"), QStringLiteral("Sire \u00d7 Dam"),
                                  QStringLiteral("Inbreeding (COI) of the planned litter: 0.00 %")};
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
};

QTEST_MAIN(TestPlannedLitter)
#include "test_planned_litter.moc"
