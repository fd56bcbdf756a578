/*
 * Tests how findDuplicates pairs records of one animal. namesMatch compares names after folding
 * case and dropping blanks at the ends, repeated blanks, punctuation and a possessive 's. A name
 * match alone is not enough: the finder also needs a second sign, either the same date of birth,
 * the same sire and dam, or a partner with no parents recorded. Each pair is listed once, lower id
 * first, and the list is sorted by both ids.
 */
#include "breeding/duplicate_finder.h"

#include <QtTest>

using namespace kinlark;

// Needed so that these types can be QTest data columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(DuplicateEvidence)
Q_DECLARE_METATYPE(LineageRecord)

namespace {

// A parent id of 0 means no parent is recorded, as in the "dam unknown" rows below.
LineageRecord animal(Id id, const QString &name, std::optional<QDate> born = {}, Id sire = 0, Id dam = 0)
{
    LineageRecord record;
    record.id = id;
    record.name = name;
    record.dateOfBirth = born;
    record.sireId = sire;
    record.damId = dam;
    return record;
}

// The shared birth date. Rows move it with addDays or addYears when the dates must differ.
const QDate born(2021, 3, 4);

} // namespace

class TestDuplicateFinder : public QObject
{
    Q_OBJECT

private slots:
    // Rows marked false pin down the limits. Only an apostrophe followed by s is dropped, so a
    // bare trailing s stays a letter. A blank between letters counts, but a hyphen inside a word
    // does not. Case folding reaches beyond ASCII, while accents are not folded. A name made only
    // of punctuation matches nothing, not even another such name.
    void namesMatchOnceCaseBlanksPunctuationAndPossessiveAreIgnored_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("match");
        QTest::newRow("case") << "Bran"
                              << "bran" << true;
        QTest::newRow("case beyond ASCII") << "ÉLAN"
                                           << "élan" << true;
        QTest::newRow("surrounding blanks") << "  Bran "
                                            << "Bran" << true;
        QTest::newRow("doubled blanks") << "Kinlark   Rex"
                                        << "Kinlark Rex" << true;
        QTest::newRow("tab between words") << "Kinlark\tRex"
                                           << "Kinlark Rex" << true;
        QTest::newRow("possessive against no apostrophe") << "Kinlark's Rex"
                                                          << "Kinlarks Rex" << true;
        QTest::newRow("possessive against none") << "Kinlark's Rex"
                                                 << "Kinlark Rex" << true;
        QTest::newRow("typographic apostrophe") << "Kinlark’s Rex"
                                                << "Kinlark's rex" << true;
        QTest::newRow("punctuation") << "St. Bernard's Bella!"
                                     << "St Bernards Bella" << true;
        QTest::newRow("hyphen inside a word") << "Rex-Bo"
                                              << "RexBo" << true;
        QTest::newRow("punctuation standing between blanks") << "Rex - Bo"
                                                             << "Rex Bo" << true;
        QTest::newRow("plural s without apostrophe is a letter") << "Kinlarks Rex"
                                                                 << "Kinlark Rex" << false;
        QTest::newRow("an s inside a word stays") << "Bess"
                                                  << "Bes" << false;
        QTest::newRow("a blank is not ignored between letters") << "Rex Bo"
                                                                << "RexBo" << false;
        QTest::newRow("different letters") << "Bran"
                                           << "Brand" << false;
        QTest::newRow("different word order") << "Rex Kinlark"
                                              << "Kinlark Rex" << false;
        QTest::newRow("accent is a different letter") << "Elan"
                                                      << "Élan" << false;
        QTest::newRow("punctuation only is compared with nothing") << "?!"
                                                                   << "..." << false;
    }

    void namesMatchOnceCaseBlanksPunctuationAndPossessiveAreIgnored()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, match);
        // The test runs in both directions, so the match must not depend on argument order.
        QCOMPARE(namesMatch(first, second), match);
        QCOMPARE(namesMatch(second, first), match);
        // The finder pairs exactly the animals whose names match (here with no parents recorded).
        const std::vector<DuplicatePair> pairs = findDuplicates({animal(1, first), animal(2, second)});
        // Neither record has parents, so the second sign is always present and the pair count
        // follows the name match alone: 1 or 0.
        QCOMPARE(pairs.size(), std::size_t(match ? 1 : 0));
    }

    // The evidence column is compared only in rows where found is true. The rows show several
    // rules. Two unknown dates are not the same date. Having only a sire or only a dam counts as
    // having parents recorded. A match on sire alone is enough as long as both dams are unknown.
    void matchingNamesNeedOneMoreSign_data()
    {
        QTest::addColumn<LineageRecord>("first");
        QTest::addColumn<LineageRecord>("second");
        QTest::addColumn<bool>("found");
        QTest::addColumn<DuplicateEvidence>("evidence");
        QTest::newRow("same date, different parents")
            << animal(1, "Rex", born, 10, 11) << animal(2, "rex", born, 12, 13) << true
            << DuplicateEvidence::SameDateOfBirth;
        QTest::newRow("same sire and dam, different dates")
            << animal(1, "Rex", born, 10, 11) << animal(2, "Rex", born.addDays(3), 10, 11) << true
            << DuplicateEvidence::SameParents;
        QTest::newRow("same sire, dam unknown in both")
            << animal(1, "Rex", born, 10) << animal(2, "Rex", born.addYears(1), 10) << true
            << DuplicateEvidence::SameParents;
        QTest::newRow("one without parents, other date")
            << animal(1, "Rex", born, 10, 11) << animal(2, "Rex", born.addYears(2)) << true
            << DuplicateEvidence::NoParentsRecorded;
        QTest::newRow("neither has parents, dates differ")
            << animal(1, "Rex", born) << animal(2, "Rex", born.addDays(1)) << true
            << DuplicateEvidence::NoParentsRecorded;
        QTest::newRow("both dates unknown, parents differ")
            << animal(1, "Rex", {}, 10, 11) << animal(2, "Rex", {}, 12, 11) << false
            << DuplicateEvidence::SameDateOfBirth;
        QTest::newRow("other date, other sire, both with parents")
            << animal(1, "Rex", born, 10, 11) << animal(2, "Rex", born.addDays(1), 12, 11) << false
            << DuplicateEvidence::SameDateOfBirth;
        QTest::newRow("one with a sire only, the other with a dam only")
            << animal(1, "Rex", born, 10) << animal(2, "Rex", born.addDays(1), 0, 11) << false
            << DuplicateEvidence::SameDateOfBirth;
        QTest::newRow("same date, other name")
            << animal(1, "Rex", born) << animal(2, "Rexa", born) << false << DuplicateEvidence::SameDateOfBirth;
    }

    // The evidence tells which of the three signs made the pair.
    void matchingNamesNeedOneMoreSign()
    {
        QFETCH(LineageRecord, first);
        QFETCH(LineageRecord, second);
        QFETCH(bool, found);
        QFETCH(DuplicateEvidence, evidence);
        // Listed with the first entered first, whatever the order of the records.
        for (const auto &records : {std::vector{first, second}, std::vector{second, first}}) {
            const std::vector<DuplicatePair> pairs = findDuplicates(records);
            QCOMPARE(pairs.size(), std::size_t(found ? 1 : 0));
            if (found) {
                // first has id 1 in every row, so after reordering the pair must still lead with
                // the lower id.
                QCOMPARE(pairs.front().first, first.id);
                QCOMPARE(pairs.front().second, second.id);
                QCOMPARE(pairs.front().evidence, evidence);
            }
        }
    }

    // Three entries of one animal are three pairs; a name with two compared forms meets another
    // name with both forms once; other animals stay out.
    void everyPairOnceInOrder()
    {
        // The input is deliberately out of id order (7, 3, 5, 4, 9, 8), so the result shows that
        // pairs come out sorted by first id, then second id. Bella 8's parent ids 1 and 2 name no
        // record in the list and still count as parents recorded.
        const std::vector<DuplicatePair> pairs = findDuplicates({
            animal(7, "Kinlark's Rex", born),
            animal(3, "Bella", born),
            animal(5, "kinlark's rex", born),
            animal(4, "Kinlarks Rex", born),
            animal(9, "Kinlark Rex", born),
            animal(8, "Bella", born.addDays(1), 1, 2),
        });
        QList<QPair<Id, Id>> found;
        for (const DuplicatePair &pair : pairs)
            found.append({pair.first, pair.second});
        // 4 and 9 do not match each other; Bella's entries have other dates and one has parents,
        // the other none: that pair is listed too.
        const QList<QPair<Id, Id>> expected{{3, 8}, {4, 5}, {4, 7}, {5, 7}, {5, 9}, {7, 9}};
        // A list comparison, so both the set of pairs and their order must match.
        QCOMPARE(found, expected);
    }
};

QTEST_GUILESS_MAIN(TestDuplicateFinder)
#include "test_duplicate_finder.moc"
