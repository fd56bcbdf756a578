/*
 * Tests parentWarnings, which lists warnings for choosing an animal as sire or dam of an offspring
 * being edited in a form. It also tests checkPedigrees, which lists the problems of each animal
 * already in the register. Both use the fixed family from family(). Each warnings row picks either
 * a stored offspring, whose record fills the form, or an unsaved "Pup", then compares the warnings
 * joined in order. The register check adds faulty animals to the family and expects one row for
 * each animal that has problems.
 */
#include "breeding/parent_warnings.h"
#include "breeding/pedigree_check.h"
#include "pedigree_builder.h"

#include <QTest>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

QDate day(int year, int month, int dayOfMonth)
{
    return QDate(year, month, dayOfMonth);
}

// Rex's son Max, Max's son Duke; Bella and her daughter Daisy; Kit, a daughter of Rex; Tom, born
// on Rex's birthday; Lady, whose date is unknown.
PedigreeBuilder family()
{
    PedigreeBuilder builder;
    const Sex m = Sex::Male;
    const Sex f = Sex::Female;
    // Rex and Tom share a birth date, which the "born the same day" row relies on.
    builder.add(QStringLiteral("Rex"), {}, {}, m, day(2020, 5, 1));
    builder.add(QStringLiteral("Bella"), {}, {}, f, day(2019, 3, 2));
    builder.add(QStringLiteral("Max"), QStringLiteral("Rex"), QStringLiteral("Bella"), m, day(2022, 1, 1));
    builder.add(QStringLiteral("Duke"), QStringLiteral("Max"), {}, m, day(2023, 6, 1));
    builder.add(QStringLiteral("Daisy"), {}, QStringLiteral("Bella"), f, day(2021, 1, 1));
    builder.add(QStringLiteral("Kit"), QStringLiteral("Rex"), {}, f, day(2021, 8, 8));
    builder.add(QStringLiteral("Tom"), {}, {}, m, day(2020, 5, 1));
    // Lady is added without a date, so no birth-order check can involve her.
    builder.add(QStringLiteral("Lady"), {}, {}, f);
    return builder;
}

} // namespace

class TestParentWarnings : public QObject
{
    Q_OBJECT

private slots:
    void warnings_data();
    void warnings();
    void registerCheck();
};

void TestParentWarnings::warnings_data()
{
    QTest::addColumn<QString>("offspring"); // a stored animal, or "new" for one not saved yet
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("asSire");
    QTest::addColumn<QString>("expected"); // warnings joined by " | "

    // Max's sire is Rex, so Max as Rex's sire loops back. The loop warning comes before the
    // birth-order one (Max 2022, Rex 2020).
    QTest::newRow("own grandsire") << "Rex"
                                   << "Max" << true << "Rex would be his own grandsire | Max was born after Rex";
    // Kit is Rex's daughter; the word stays "grandsire" because the kinship word follows the
    // offspring's sex (compare Bella's "granddam"), not the place chosen.
    QTest::newRow("own grandsire through a dam")
        << "Rex"
        << "Kit" << false << "Rex would be his own grandsire | Kit was born after Rex";
    // Duke, then Max, then Rex: the animals between are named from the chosen parent upward.
    QTest::newRow("own great-grandsire, named") << "Rex"
                                                << "Duke" << true
                                                << "Rex would be his own great-grandsire (through Duke and Max) | "
                                                   "Duke was born after Rex";
    QTest::newRow("own granddam") << "Bella"
                                  << "Daisy" << false << "Bella would be her own granddam | Daisy was born after Bella";
    // Choosing Rex for himself gives only the loop warning, although the two birth dates are
    // equal.
    QTest::newRow("own sire") << "Rex"
                              << "Rex" << true << "Rex would be his own sire";
    // Equal birth dates get their own wording rather than "born after".
    QTest::newRow("born the same day") << "Rex"
                                       << "Tom" << true << "Tom was born on the same day as Rex";
    // Bella (2019) is older than Duke (2023), so only the sex warning remains.
    QTest::newRow("sire recorded female") << "Duke"
                                          << "Bella" << true << "Bella is recorded as female but is chosen as sire";
    QTest::newRow("dam recorded male") << "Duke"
                                       << "Tom" << false << "Tom is recorded as male but is chosen as dam";
    // Lady has no date, so choosing her yields no warning at all.
    QTest::newRow("parent's date unknown") << "Rex"
                                           << "Lady" << false << "";
    QTest::newRow("nothing wrong") << "Duke"
                                   << "Daisy" << false << "";
    QTest::newRow("new animal, older parent") << "new"
                                              << "Rex" << true << "";
    // Duke (2023-06-01) is younger than Pup (2022-09-09), and the warning names the form's name.
    QTest::newRow("new animal, younger parent") << "new"
                                                << "Duke" << true << "Duke was born after Pup";
}

void TestParentWarnings::warnings()
{
    QFETCH(QString, offspring);
    QFETCH(QString, parent);
    QFETCH(bool, asSire);
    QFETCH(QString, expected);
    const PedigreeBuilder builder = family();
    const auto graph = builder.graph();
    OffspringInForm form;
    // A new offspring has only a name and a birth date; its id and sex keep the form's defaults.
    if (offspring == QLatin1String("new")) {
        form.name = QStringLiteral("Pup");
        form.dateOfBirth = day(2022, 9, 9);
    } else {
        const LineageRecord &record = graph->record(graph->indexOf(builder.id(offspring)));
        // The form is filled in the order id, name, sex, birth date from the stored record.
        form = {record.id, record.name, record.sex, record.dateOfBirth};
    }
    const QStringList warnings =
        parentWarnings(*graph, form, builder.id(parent), asSire ? ParentPlace::Sire : ParentPlace::Dam);
    // The warnings are joined in order, so the order they are produced in is part of what is
    // checked.
    QCOMPARE(warnings.join(QStringLiteral(" | ")), expected);
}

void TestParentWarnings::registerCheck()
{
    PedigreeBuilder builder = family();
    // Wrong (2018) is older than both parents and their sexes are swapped. Its expected problems
    // list the sire before the dam, and the date before the sex for each.
    builder.add(QStringLiteral("Wrong"), QStringLiteral("Bella"), QStringLiteral("Duke"), Sex::Male, day(2018, 1, 1));
    // Daisy as both parents gives the same-animal problem plus a sex problem on the sire side
    // only, since she is female. Being born in 2021, she raises no date problem.
    builder.add(QStringLiteral("Selfed"), QStringLiteral("Daisy"), QStringLiteral("Daisy"), Sex::Female,
                day(2024, 1, 1));
    builder.add(QStringLiteral("Orphan"), {}, {}, Sex::Male, day(2024, 1, 1));
    // 999 is given as a raw id naming no animal in the register.
    builder.setSire(QStringLiteral("Orphan"), 999);
    // Undated has correctly sexed parents and no date, so no check fires and it gets no row.
    builder.add(QStringLiteral("Undated"), QStringLiteral("Duke"), QStringLiteral("Lady"), Sex::Male);
    const InbreedingTable table = builder.table();
    QStringList rows;
    for (const PedigreeProblem &problem : checkPedigrees(table.graph(), table.order()))
        rows.append(problem.name + QStringLiteral(": ") + problem.problems.join(QStringLiteral("; ")));
    // Only the three new faulty animals appear, in the order they were added; the family's own
    // animals give no rows.
    QCOMPARE(rows,
             (QStringList{
                 QStringLiteral("Wrong: Sire Bella was born after Wrong; Sire Bella is recorded as female; "
                                "Dam Duke was born after Wrong; Dam Duke is recorded as male"),
                 QStringLiteral("Selfed: Sire and dam are the same animal; Sire Daisy is recorded as female"),
                 QStringLiteral("Orphan: Sire id 999 names no animal"),
             }));
}

QTEST_GUILESS_MAIN(TestParentWarnings)
#include "test_parent_warnings.moc"
