/*
 * Tests the litter store's saveLitter against a fresh test environment for each test. Every test
 * starts from a database that holds one breed and two parent animals. It builds a LitterSave with
 * litterOf, waits for the save, then checks the Animals table by counting rows and reading the
 * stored animals back. The data rows cover litters that are written, litters refused by
 * litterRefusal before any write, and a trigger that aborts one insert partway through. A spy on
 * AnimalChanges checks that one announcement carries every new id, in the order saveLitter
 * returned them.
 */
#include "database/animal_changes.h"
#include "database/litter_store.h"
#include "services/app_services.h"
#include "support/await_task.h"
#include "support/test_environment.h"

#include <QSignalSpy>
#include <QTest>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Builds a litter born on one fixed date, with one offspring per name in the given order. Sexes
// cycle by index through m, f, u, so four names get m, f, u, m. An empty name list gives a litter
// with no offspring.
LitterSave litterOf(const QStringList &names, Id sire, Id dam, OptionalId breed)
{
    LitterSave litter;
    litter.sireId = sire;
    litter.damId = dam;
    litter.dateOfBirth = LocalDateTime::fromDate(QDate(2024, 5, 17));
    litter.breedId = breed;
    const QString sexes[] = {QStringLiteral("m"), QStringLiteral("f"), QStringLiteral("u")};
    for (qsizetype i = 0; i < names.size(); ++i)
        litter.offspring.push_back({names[i], sexes[i % 3]});
    return litter;
}

// Gives "Pup 1" up to "Pup count"; a count of zero or less gives an empty list.
QStringList numberedNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("Pup %1").arg(i);
    return names;
}

} // namespace

class TestLitterStore : public QObject
{
    Q_OBJECT

private slots:
    // The breed is inserted before the two parents, and the parents have sire and dam 0. So every
    // test begins with animalCount() at 2.
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        _breed = _env->insert(QStringLiteral("INSERT INTO Breeds (name) VALUES ('Collie')"));
        const QString animal = QStringLiteral("INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId) "
                                              "VALUES (?, ?, '2020-01-01T00:00:00.000', 0, 0)");
        _sire = _env->insert(animal, {QStringLiteral("Rex"), QStringLiteral("m")});
        _dam = _env->insert(animal, {QStringLiteral("Bella"), QStringLiteral("f")});
    }
    void cleanup() { _env.reset(); }

    void everyOffspringIsWritten_data();
    void everyOffspringIsWritten();
    void refusedLitterWritesNothing_data();
    void refusedLitterWritesNothing();
    void failedInsertKeepsNone_data();
    void failedInsertKeepsNone();

private:
    int animalCount()
    {
        // std::get throws if count(*) comes back as anything but a 64-bit integer, so a wrong
        // column type fails the test rather than reading as 0.
        return int(std::get<std::int64_t>(_env->query("SELECT count(*) AS n FROM Animals")[0].value(u"n")));
    }

    std::unique_ptr<TestEnvironment> _env;
    Id _breed = 0;
    Id _sire = 0;
    Id _dam = 0;
};

void TestLitterStore::everyOffspringIsWritten_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("parentsKnown");

    QTest::newRow("one") << QStringList{"Ada"} << true;
    QTest::newRow("names as typed") << QStringList{QString(255, QLatin1Char('n')), "Łucja", "Тоша", "Salt & Pepper",
                                                   " Spaced "}
                                    << true;
    QTest::newRow("fifty, unknown parents") << numberedNames(50) << false;
}

void TestLitterStore::everyOffspringIsWritten()
{
    QFETCH(QStringList, names);
    QFETCH(bool, parentsKnown);
    // With unknown parents, sire and dam are 0 and the breed is left empty. The checks below then
    // expect the stored ids to equal OptionalId(0), not an empty id.
    const Id sire = parentsKnown ? _sire : 0;
    const Id dam = parentsKnown ? _dam : 0;
    // The spy is set up before the save, so an emission made while the save runs is caught.
    QSignalSpy announced(&_env->services().animalChanges(), &AnimalChanges::changed);

    const LitterSave litter = litterOf(names, sire, dam, parentsKnown ? OptionalId(_breed) : std::nullopt);
    const std::vector<Id> ids = awaitTask(_env->services().litterStore().saveLitter(litter));

    // There is one id per offspring, and the table grows by exactly that many over the two
    // parents; fifty pups give 52 rows.
    QCOMPARE(ids.size(), std::size_t(names.size()));
    QCOMPARE(animalCount(), 2 + int(names.size()));
    // The ids are taken in offspring order: the i-th id must read back with the i-th name and sex.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Animal stored = _env->storedAnimal(ids[i]);
        QCOMPARE(stored.name, names[qsizetype(i)]);
        QCOMPARE(stored.sex, litter.offspring[i].sex);
        QCOMPARE(stored.sireId, OptionalId(sire));
        QCOMPARE(stored.damId, OptionalId(dam));
        QCOMPARE(stored.dateOfBirth, litter.dateOfBirth);
        QCOMPARE(stored.breedId, litter.breedId);
        // A litter save sets neither path, whatever the litter holds.
        QVERIFY(!stored.photoPath);
        QVERIFY(!stored.pedigreePath);
    }
    // QTRY_COMPARE polls until the count is 1 or it times out. The whole litter is announced once,
    // not once per animal.
    QTRY_COMPARE(announced.count(), 1);
    // The first argument of the single emission must list the same ids in the same order as the
    // returned vector.
    QCOMPARE(announced.front().front().value<QList<Id>>(), QList<Id>(ids.begin(), ids.end()));
}

void TestLitterStore::refusedLitterWritesNothing_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("sameParent");
    QTest::addColumn<QString>("badSex");
    QTest::addColumn<QString>("refusal");

    // An empty badSex leaves the sexes that litterOf gave untouched.
    QTest::newRow("no offspring") << QStringList{} << false << ""
                                  << "A litter needs at least one offspring";
    QTest::newRow("a name missing") << QStringList{"Ada", ""} << false << ""
                                    << "Name is required";
    // The refusal names the repeated name, here Ada, which is the first and third offspring.
    QTest::newRow("two of one name") << QStringList{"Ada", "Bo", "Ada"} << false << ""
                                     << "Two offspring are named Ada";
    QTest::newRow("sire is dam") << QStringList{"Ada"} << true << ""
                                 << "The same animal cannot be sire and dam";
    // Codes are case-sensitive: litterOf gives lowercase ones, so "M" in their place is refused.
    QTest::newRow("sex code") << QStringList{"Ada"} << false << "M"
                              << "Unknown sex code: M";
}

void TestLitterStore::refusedLitterWritesNothing()
{
    QFETCH(QStringList, names);
    QFETCH(bool, sameParent);
    QFETCH(QString, badSex);
    QFETCH(QString, refusal);
    // With sameParent, the sire's id is passed as the dam too.
    LitterSave litter = litterOf(names, _sire, sameParent ? _sire : _dam, _breed);
    if (!badSex.isEmpty())
        litter.offspring.front().sex = badSex;

    // The standalone check and the store must agree: the text litterRefusal returns is also the
    // message of the DatabaseError that saveLitter throws.
    QCOMPARE(litterRefusal(litter), refusal);
    try {
        awaitTask(_env->services().litterStore().saveLitter(litter));
        QFAIL("the litter was written");
    } catch (const DatabaseError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), refusal);
    }
    // Only the two parents remain, so a refused litter inserts nothing.
    QCOMPARE(animalCount(), 2);
}

void TestLitterStore::failedInsertKeepsNone_data()
{
    QTest::addColumn<QString>("failing");

    // When the trigger refuses Cy, Ada and Bo have already been inserted. This row checks that
    // those earlier inserts are undone as well.
    QTest::newRow("first offspring") << "Ada";
    QTest::newRow("last offspring") << "Cy";
}

void TestLitterStore::failedInsertKeepsNone()
{
    QFETCH(QString, failing);
    // The database refuses one row, as a full disk or a lock would refuse any of them.
    _env->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Animals WHEN NEW.name = '%1' "
                              "BEGIN SELECT RAISE(ABORT, 'refused by the trigger'); END")
                   .arg(failing));

    try {
        // The trigger's RAISE text reaches the caller as the DatabaseError message.
        awaitTask(_env->services().litterStore().saveLitter(litterOf({"Ada", "Bo", "Cy"}, _sire, _dam, _breed)));
        QFAIL("the litter was written");
    } catch (const DatabaseError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("refused by the trigger"));
    }
    // No offspring survive, whether the first or the last insert was the one that failed.
    QCOMPARE(animalCount(), 2);
    // The next write finds no transaction left open.
    _env->exec(QStringLiteral("DROP TRIGGER refuse"));
    // Once the trigger is dropped, the same three-pup litter saves in full and returns three ids.
    QCOMPARE(
        awaitTask(_env->services().litterStore().saveLitter(litterOf({"Ada", "Bo", "Cy"}, _sire, _dam, _breed))).size(),
        std::size_t(3));
}

QTEST_MAIN(TestLitterStore)
#include "test_litter_store.moc"
