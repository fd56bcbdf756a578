#include "breeding/family.h"
#include "pedigree_builder.h"

#include <QTest>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Rex has litters with Bella (two dates, one of them shared with a litter of Daisy's), with an
// unknown dam, with a dam id that names no animal, and pups whose date is unknown. Bella also has
// Golf by Max.
PedigreeBuilder family()
{
    PedigreeBuilder builder;
    builder.add(QStringLiteral("Rex"), {}, {}, Sex::Male);
    builder.add(QStringLiteral("Max"), {}, {}, Sex::Male);
    builder.add(QStringLiteral("Bella"), {}, {}, Sex::Female);
    builder.add(QStringLiteral("Daisy"), {}, {}, Sex::Female);
    builder.add(QStringLiteral("Bravo"), QStringLiteral("Rex"), QStringLiteral("Bella"), Sex::Male, QDate(2022, 3, 1));
    builder.add(QStringLiteral("Alpha"), QStringLiteral("Rex"), QStringLiteral("Bella"), Sex::Female,
                QDate(2022, 3, 1));
    builder.add(QStringLiteral("Charlie"), QStringLiteral("Rex"), QStringLiteral("Daisy"), {}, QDate(2023, 5, 10));
    builder.add(QStringLiteral("Delta"), QStringLiteral("Rex"), QStringLiteral("Bella"), {}, QDate(2023, 5, 10));
    builder.add(QStringLiteral("Echo"), QStringLiteral("Rex"), {}, {}, QDate(2021, 1, 1));
    builder.add(QStringLiteral("Hotel"), QStringLiteral("Rex"), {}, {}, QDate(2021, 1, 1));
    builder.setDam(QStringLiteral("Hotel"), 999);
    builder.add(QStringLiteral("Foxtrot"), QStringLiteral("Rex"), QStringLiteral("Bella"));
    builder.add(QStringLiteral("Golf"), QStringLiteral("Max"), QStringLiteral("Bella"), {}, QDate(2022, 3, 1));
    builder.add(QStringLiteral("Orphan"));
    return builder;
}

QString names(const std::vector<Relative> &relatives)
{
    QStringList list;
    for (const Relative &relative : relatives)
        list << relative.name;
    return list.join(QLatin1Char(','));
}

// "03/01/2022 with Bella: Alpha,Bravo | ...", the way the form's lines read.
QString litterText(const Family &family)
{
    QStringList lines;
    for (const Litter &litter : family.litters) {
        const QString date = litter.dateOfBirth ? litter.dateOfBirth->toString(u"MM/dd/yyyy") : QStringLiteral("?");
        const QString other = litter.otherParent ? litter.otherParent->name : QStringLiteral("unknown");
        lines << date + QStringLiteral(" with ") + other + QStringLiteral(": ") + names(litter.offspring);
    }
    return lines.join(QStringLiteral(" | "));
}

} // namespace

class TestFamily : public QObject
{
    Q_OBJECT

private slots:
    void familyOf_data();
    void familyOf();
    void relativesCarryTheirIds();
    void followsTheTableItIsReadFrom();
};

void TestFamily::familyOf_data()
{
    QTest::addColumn<QString>("animal");
    QTest::addColumn<QString>("litters");
    QTest::addColumn<int>("offspring");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("bySire");
    QTest::addColumn<QString>("byDam");

    // Same date, different dam: two litters, the dams in register order. An unknown dam and a dam
    // id naming no animal are one "unknown"; the unknown date comes last.
    QTest::newRow("sire with litters")
        << "Rex"
        << "05/10/2023 with Bella: Delta | 05/10/2023 with Daisy: Charlie | 03/01/2022 with Bella: Alpha,Bravo | "
           "01/01/2021 with unknown: Echo,Hotel | ? with Bella: Foxtrot"
        << 7 << ""
        << ""
        << "";
    QTest::newRow("dam, seen from her side")
        << "Bella"
        << "05/10/2023 with Rex: Delta | 03/01/2022 with Rex: Alpha,Bravo | 03/01/2022 with Max: Golf | "
           "? with Rex: Foxtrot"
        << 5 << ""
        << ""
        << "";
    // Full siblings of other dates count; Golf shares only the dam.
    QTest::newRow("pup of a litter") << "Alpha"
                                     << "" << 0 << "Bravo,Delta,Foxtrot"
                                     << "Charlie,Echo,Hotel"
                                     << "Golf";
    QTest::newRow("half sibling by the dam") << "Golf"
                                             << "" << 0 << ""
                                             << ""
                                             << "Alpha,Bravo,Delta,Foxtrot";
    // With the dam unknown no one is a full sibling, and no dam is shared.
    QTest::newRow("unknown dam") << "Echo"
                                 << "" << 0 << ""
                                 << "Alpha,Bravo,Charlie,Delta,Foxtrot,Hotel"
                                 << "";
    QTest::newRow("no relatives") << "Orphan"
                                  << "" << 0 << ""
                                  << ""
                                  << "";
    QTest::newRow("not in the register") << ""
                                         << "" << 0 << ""
                                         << ""
                                         << "";
}

void TestFamily::familyOf()
{
    QFETCH(QString, animal);
    QFETCH(QString, litters);
    QFETCH(int, offspring);
    QFETCH(QString, full);
    QFETCH(QString, bySire);
    QFETCH(QString, byDam);
    const PedigreeBuilder builder = family();
    const InbreedingTable table = builder.table();

    const Family found = animalFamily(table, animal.isEmpty() ? Id(12345) : builder.id(animal));
    QCOMPARE(litterText(found), litters);
    QCOMPARE(found.offspringCount, offspring);
    QCOMPARE(names(found.fullSiblings), full);
    QCOMPARE(names(found.halfSiblingsBySire), bySire);
    QCOMPARE(names(found.halfSiblingsByDam), byDam);
}

void TestFamily::relativesCarryTheirIds()
{
    const PedigreeBuilder builder = family();
    const Family rex = animalFamily(builder.table(), builder.id("Rex"));
    const Litter &delta = rex.litters.front();
    QCOMPARE(delta.otherParent->id, builder.id("Bella"));
    QCOMPARE(delta.offspring.front().id, builder.id("Delta"));
}

void TestFamily::followsTheTableItIsReadFrom()
{
    // A pup added to the register (a new graph, a new table) joins its litter; an animal that is
    // its own sire is listed once among its offspring.
    PedigreeBuilder builder = family();
    builder.add(QStringLiteral("Aaron"), QStringLiteral("Rex"), QStringLiteral("Bella"), {}, QDate(2022, 3, 1));
    builder.add(QStringLiteral("Loop"), {}, {}, Sex::Male);
    builder.setSire(QStringLiteral("Loop"), builder.id("Loop"));
    builder.setDam(QStringLiteral("Loop"), builder.id("Loop"));
    const InbreedingTable table = builder.table();
    QCOMPARE(names(animalFamily(table, builder.id("Rex")).litters[2].offspring), QStringLiteral("Aaron,Alpha,Bravo"));
    const Family loop = animalFamily(table, builder.id("Loop"));
    QCOMPARE(litterText(loop), QStringLiteral("? with Loop: Loop"));
    QCOMPARE(names(loop.fullSiblings), QString());
}

QTEST_GUILESS_MAIN(TestFamily)
#include "test_family.moc"
