/*
 * Runs whole CSV imports against a fresh test register that holds one stored animal, Rex. A
 * CsvImport loads a file, and CsvImport::plan turns the loaded source and the suggested column
 * mapping into a plan. run then writes that plan while copying photos and reporting progress. The
 * tests check the summary, the progress reports and the snapshot taken before writing. They also
 * check that a failure injected inside the write transaction leaves the database file, the photo
 * folder and every table as they were, and that files refused while loading neither touch the
 * register nor create a snapshot.
 */
#include "database/database_backup.h"
#include "exchange_fixture.h"
#include "services/app_services.h"
#include "services/csv_import.h"
#include "support/injected_failure.h"
#include "support/photo_files.h"

#include <QDir>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include <SQLiteCpp/Database.h>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Returns an empty path when the file cannot be opened or fewer bytes than given are written.
QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Two new animals of a new breed with a new field and a photo, one sired by a stored animal, and
// one row without a name.
QByteArray herd()
{
    return QByteArray("name,sex,date of birth,sire,breed,Poodle: Size,photo\r\n"
                      "Fifi,f,2021-01-01,Rex,Poodle,small,pic.png\r\n"
                      "Gigi,f,2021-02-02,,Poodle,tiny,pic.png\r\n"
                      ",m,2021-03-03,,,,\r\n");
}

// The query returns rows of variant values; count(*) comes back as a 64-bit integer under the
// alias n and is narrowed to int.
int count(TestEnvironment &env, const char *table)
{
    return int(std::get<std::int64_t>(
        env.query(QStringLiteral("SELECT count(*) AS n FROM ") + QString::fromLatin1(table))[0].value(u"n")));
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files);
}

} // namespace

class TestCsvImportJob : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void importsWithSnapshotAndProgress();
    void failureInTheTransactionLeavesNothing_data();
    void failureInTheTransactionLeavesNothing();
    void refusesFilesBeforeWriting();

private:
    // These are recreated in init and dropped in cleanup, so each test starts from a register
    // holding only Rex and a fresh folder with pic.png.
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<QTemporaryDir> _files;
    Id _rex = 0;
};

void TestCsvImportJob::init()
{
    _env = std::make_unique<TestEnvironment>();
    _files = std::make_unique<QTemporaryDir>();
    QVERIFY(twoColourImage(20, 20).save(_files->filePath(QStringLiteral("pic.png"))));
    // Rex is stored before any import, so Fifi's sire cell "Rex" resolves to a register animal
    // rather than to a row of the file.
    _rex = addAnimal(*_env, QStringLiteral("Rex"), QStringLiteral("m"), QStringLiteral("2015-01-01T00:00:00.000"));
}

void TestCsvImportJob::cleanup()
{
    _env.reset();
    _files.reset();
}

void TestCsvImportJob::importsWithSnapshotAndProgress()
{
    CsvImport import(_env->services().exchangeStore());
    const auto source = awaitTask(import.load(writeFile(*_files, QStringLiteral("herd.csv"), herd())));
    ImportChoices choices;
    choices.mapping = source->suggestedMapping;
    const ImportPlan plan = CsvImport::plan(source, choices).result();

    QList<std::pair<qint64, qint64>> reports;
    // The progress callback may run on another thread than the test, so appends to the list are
    // serialised.
    QMutex mutex;
    const ImportOutcome outcome = awaitTask(
        import.run(plan, photoCopierInto(_env->documentsPath()), [&reports, &mutex](qint64 done, qint64 total) {
            QMutexLocker lock(&mutex);
            reports.append({done, total});
        }));
    // The two named rows become animals of the new breed Poodle with its new field Size; the
    // nameless third row is the one skipped.
    QCOMPARE(CsvImport::summary(outcome),
             QStringLiteral("Imported 2 animals, 1 new breed, 1 new field; 1 row skipped"));
    QVERIFY(!reports.isEmpty());
    // Four is the expected total for this file. The last report must reach it, and the loop below
    // checks that the done count never goes back.
    QCOMPARE(reports.back(), (std::pair<qint64, qint64>(4, 4)));
    for (qsizetype index = 1; index < reports.size(); ++index)
        QVERIFY(reports[index].first >= reports[index - 1].first);

    // The snapshot holds the register as it was before.
    QVERIFY(QFileInfo(outcome.snapshotPath).fileName().endsWith(QStringLiteral("-before-import.db")));
    SQLite::Database snapshot(outcome.snapshotPath.toStdString());
    // The snapshot is a separate SQLite database file and must still hold only Rex.
    QCOMPARE(snapshot.execAndGet("SELECT count(*) FROM Animals").getInt(), 1);

    QCOMPARE(count(*_env, "Animals"), 3);
    const Rows fifi = _env->query(QStringLiteral("SELECT * FROM Animals WHERE name = 'Fifi'"));
    QCOMPARE(fifi[0].value(u"sireId"), Value(_rex));
    const Value photo = fifi[0].value(u"photoPath");
    QVERIFY(std::get<QString>(photo).startsWith(_env->documentsPath()));
    // Both rows name pic.png, yet each imported animal gets its own copy, so the folder holds two
    // files.
    QCOMPARE(filesIn(QDir(_env->documentsPath()).filePath(QStringLiteral("animal_images"))).size(), 2);
    QCOMPARE(count(*_env, "CustomFieldValues"), 2);
}

void TestCsvImportJob::failureInTheTransactionLeavesNothing_data()
{
    QTest::addColumn<QString>("event");
    // The three triggers fail at the start, the middle and the end of the write: the first breed
    // insert, Gigi's value "tiny", and Gigi's own row, the last animal.
    QTest::newRow("first breed") << QStringLiteral("BEFORE INSERT ON Breeds");
    QTest::newRow("a value of the second animal")
        << QStringLiteral("BEFORE INSERT ON CustomFieldValues WHEN NEW.value = 'tiny'");
    QTest::newRow("the last animal") << QStringLiteral("BEFORE INSERT ON Animals WHEN NEW.name = 'Gigi'");
}

void TestCsvImportJob::failureInTheTransactionLeavesNothing()
{
    QFETCH(QString, event);
    CsvImport import(_env->services().exchangeStore());
    const auto source = awaitTask(import.load(writeFile(*_files, QStringLiteral("herd.csv"), herd())));
    ImportChoices choices;
    choices.mapping = source->suggestedMapping;
    const ImportPlan plan = CsvImport::plan(source, choices).result();
    injectFailure(*_env, event);
    // Taken after the trigger is installed, so the comparison below covers only what the import
    // does.
    const QByteArray before = databaseFileBytes(*_env);

    try {
        awaitTask(import.run(plan, photoCopierInto(_env->documentsPath())));
        QFAIL("the import went through");
    } catch (const std::exception &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("injected")), error.what());
    }
    // Byte-for-byte equality shows that the rolled-back transaction left no trace in the database
    // file.
    QCOMPARE(databaseFileBytes(*_env), before);
    QCOMPARE(count(*_env, "Animals"), 1);
    QCOMPARE(count(*_env, "Breeds"), 0);
    QCOMPARE(count(*_env, "CustomFields"), 0);
    QCOMPARE(count(*_env, "CustomFieldValues"), 0);
    // The photos copied for it are gone again; the snapshot stays for the user.
    QCOMPARE(filesIn(QDir(_env->documentsPath()).filePath(QStringLiteral("animal_images"))), QStringList());
    QCOMPARE(filesIn(DatabaseBackup::backupFolderFor(_env->databasePath())).size(), 1);
}

void TestCsvImportJob::refusesFilesBeforeWriting()
{
    const QByteArray before = databaseFileBytes(*_env);
    QByteArray png;
    {
        QFile file(_files->filePath(QStringLiteral("pic.png")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        png = file.readAll();
    }
    CsvImport import(_env->services().exchangeStore());
    // The refused inputs are an empty file, a PNG picture, a header with no rows and a quote that
    // never closes. The same bad.csv is rewritten for each one.
    for (const QByteArray &bytes : {QByteArray(), png, QByteArray("name,sex\r\n"), QByteArray("name\r\n\"open\r\n")}) {
        const QString path = writeFile(*_files, QStringLiteral("bad.csv"), bytes);
        QVERIFY_THROWS_EXCEPTION(CsvReadError, awaitTask(import.load(path)));
    }
    // A file that does not exist is refused with the same error type.
    QVERIFY_THROWS_EXCEPTION(CsvReadError, awaitTask(import.load(_files->filePath(QStringLiteral("missing.csv")))));
    QCOMPARE(databaseFileBytes(*_env), before);
    // No snapshot either: the import never got as far as writing one.
    QCOMPARE(filesIn(DatabaseBackup::backupFolderFor(_env->databasePath())), QStringList());
}

QTEST_GUILESS_MAIN(TestCsvImportJob)
#include "test_csv_import_job.moc"
