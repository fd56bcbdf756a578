/*
 * Checks that mergeRefusal refuses to merge two animals when the result would put an animal in its
 * own ancestry, make one animal both sire and dam of another, or merge an animal with itself, and
 * that it returns nothing for other merges. Each row builds a register from a script and can
 * rewire sires by hand to make loops beforehand. It then builds a MergeParents from the kept and
 * removed ids, the chosen sire and dam (0 for none) and the kept name. The refusal text is
 * compared with the row, where an empty text means the merge is allowed.
 */
#include "breeding/merge_check.h"
#include "pedigree_builder.h"

#include <QtTest>

using namespace kinlark;
using namespace kinlark::testing;

class TestMergeCheck : public QObject
{
    Q_OBJECT

private slots:
    // Registers written as scripts ("Name=Sire*Dam"); `loops` sets parents by hand ("A>B": B is
    // A's sire). The kept animal, the removed one and the chosen parents by name ("" for none).
    void mergeIsRefusedWhereItWouldBreakDescent_data()
    {
        // In the scripts a "-" stands where a row gives an animal no sire or no dam, as in
        // "P=A*-".
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("loops");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("sire");
        QTest::addColumn<QString>("dam");
        // An empty refusal means the merge must be allowed, because the test turns a missing
        // refusal into an empty string before comparing.
        QTest::addColumn<QString>("refusal");
        // Every loop row expects the kept animal's name "A", because the merged animal is reported
        // under the name passed as the kept one.
        const QString ownAncestor = "Merging would make \"A\" its own ancestor.";
        // P and Q, the separate offspring of A and B, both end up under A, and S and D are A's own
        // parents, so no loop or double parent appears.
        QTest::newRow("two unrelated entries") << "S D A=S*D B P=A*- Q=B*-"
                                               << ""
                                               << "A"
                                               << "B"
                                               << "S"
                                               << "D"
                                               << "";
        // X was only the removed animal's sire, so choosing it for the merged animal is accepted.
        QTest::newRow("the removed one's parents chosen") << "S D X A=S*D B=X*-"
                                                          << ""
                                                          << "A"
                                                          << "B"
                                                          << "X"
                                                          << ""
                                                          << "";
        // B is A's sire; once B is folded into A, choosing B as sire makes A its own sire.
        QTest::newRow("child kept, parent removed, the parent chosen as sire") << "B A=B*-"
                                                                               << ""
                                                                               << "A"
                                                                               << "B"
                                                                               << "B"
                                                                               << "" << ownAncestor;
        // B's sire is A, and choosing it makes the merged A its own sire.
        QTest::newRow("parent kept, child removed, the child's sire chosen") << "A B=A*-"
                                                                             << ""
                                                                             << "A"
                                                                             << "B"
                                                                             << "A"
                                                                             << "" << ownAncestor;
        // With no parents chosen the merged animal has none, so B's link to A disappears, and B's
        // child P moving under A creates no loop.
        QTest::newRow("parent kept, child removed, the parent's own (no) parents chosen") << "A B=A*- P=B*-"
                                                                                          << ""
                                                                                          << "A"
                                                                                          << "B"
                                                                                          << ""
                                                                                          << ""
                                                                                          << "";
        // C is A's son and B's sire; choosing C as sire of the merged A gives A, then C, then A
        // again.
        QTest::newRow("the chosen sire descends from the kept one") << "A C=A*- B=C*-"
                                                                    << ""
                                                                    << "A"
                                                                    << "B"
                                                                    << "C"
                                                                    << "" << ownAncestor;
        // The same loop on the dam side: C's dam B becomes A, and A's chosen dam is C.
        QTest::newRow("the chosen dam descends from the removed one") << "B C=-*B A=-*C"
                                                                      << ""
                                                                      << "A"
                                                                      << "B"
                                                                      << ""
                                                                      << "C" << ownAncestor;
        // "A>B B>A" makes each the other's sire before the merge, so choosing either one as sire
        // closes a loop.
        QTest::newRow("each the other's parent, kept one's parent chosen") << "A B"
                                                                           << "A>B B>A"
                                                                           << "A"
                                                                           << "B"
                                                                           << "B"
                                                                           << "" << ownAncestor;
        QTest::newRow("each the other's parent, removed one's parent chosen") << "A B"
                                                                              << "A>B B>A"
                                                                              << "A"
                                                                              << "B"
                                                                              << "A"
                                                                              << "" << ownAncestor;
        // O's sire A and dam B become one animal, so the merge is refused even though no parents
        // are chosen.
        QTest::newRow("an offspring of both becomes the kept one's twice")
            << "A B O=A*B"
            << ""
            << "A"
            << "B"
            << ""
            << ""
            << "Merging would make \"A\" both sire and dam of \"O\".";
        // X is A's sire and B's dam, and choosing it in both places is refused before any loop is
        // looked for. The message names X and the merged animal A.
        QTest::newRow("one chosen as sire and as dam") << "X A=X*- B=-*X"
                                                       << ""
                                                       << "A"
                                                       << "B"
                                                       << "X"
                                                       << "X"
                                                       << "Merging would make \"X\" both sire and dam of \"A\".";
        // P and Q loop above S, outside the merged animals' ancestry, and the walk still finishes
        // and allows the merge.
        QTest::newRow("a loop elsewhere in the ancestry ends the walk") << "P Q S=P*Q A=S*- B"
                                                                        << "P>Q Q>P"
                                                                        << "A"
                                                                        << "B"
                                                                        << "S"
                                                                        << ""
                                                                        << "";
        // Kept and removed are the same id, which is refused whatever parents are chosen.
        QTest::newRow("an animal merged with itself") << "A"
                                                      << ""
                                                      << "A"
                                                      << "A"
                                                      << ""
                                                      << ""
                                                      << "An animal cannot be merged with itself.";
    }

    void mergeIsRefusedWhereItWouldBreakDescent()
    {
        QFETCH(QString, script);
        QFETCH(QString, loops);
        QFETCH(QString, kept);
        QFETCH(QString, removed);
        QFETCH(QString, sire);
        QFETCH(QString, dam);
        QFETCH(QString, refusal);
        PedigreeBuilder builder = PedigreeBuilder::fromScript(script);
        // Each token "A>B" sets the sire of the animal named left of '>' to the id of the one
        // named right of it. SkipEmptyParts turns an empty loops column into no tokens.
        for (const QString &loop : loops.split(' ', Qt::SkipEmptyParts))
            builder.setSire(loop.section('>', 0, 0), builder.id(loop.section('>', 1, 1)));
        // An empty sire or dam column becomes id 0, meaning no parent is chosen. The last field is
        // the name the refusal quotes.
        const MergeParents merge{builder.id(kept), builder.id(removed), sire.isEmpty() ? 0 : builder.id(sire),
                                 dam.isEmpty() ? 0 : builder.id(dam), kept};
        // value_or maps "no refusal" to an empty string, so allowed merges compare equal to the
        // row's "".
        QCOMPARE(mergeRefusal(builder.records(), merge).value_or(QString()), refusal);
    }
};

// The tests need no window, so a GUI-less application drives them.
QTEST_GUILESS_MAIN(TestMergeCheck)
#include "test_merge_check.moc"
