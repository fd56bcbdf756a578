// The record update after a chart: written when it changes the row, left out when it would not.
#include "database/pedigree_store.h"
#include "services/app_services.h"
#include "support/await_task.h"
#include "support/file_events.h"
#include "support/test_environment.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// The file's bytes and its modification time to the nanosecond.
struct FileState
{
    // Left empty when the file cannot be opened for reading.
    QByteArray bytes;
    timespec modified{};

    static FileState of(const QString &path)
    {
        FileState state;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            state.bytes = file.readAll();
        // Zero-initialised, so a failing stat leaves a zero modification time rather than stack
        // contents.
        struct stat status
        {};
        stat(QFile::encodeName(path).constData(), &status);
        // st_mtim holds seconds and nanoseconds, so two writes within one second still show
        // different times.
        state.modified = status.st_mtim;
        return state;
    }
    // Equal only when the bytes and the nanosecond time both match; rewriting identical bytes
    // still counts as a change.
    bool operator==(const FileState &other) const
    {
        return bytes == other.bytes && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec;
    }
};

} // namespace

class TestPedigreeStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> _env;
    Id _id = 0;

    // Reads the row for _id fresh from the database each time it is called, so it reflects what
    // the store wrote.
    Animal stored()
    {
        return Animal::fromMap(_env->query(QStringLiteral("SELECT * FROM Animals WHERE id = ?"), {_id}).at(0));
    }

private slots:
    void init()
    {
        _env = std::make_unique<TestEnvironment>();
        _env->exec(QStringLiteral("INSERT INTO Breeds (id, name) VALUES (1, 'Collie'), (2, 'Boxer')"));
        _env->exec(QStringLiteral(
            "INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId, photoPath, pedigreePath, breedId) VALUES "
            "('Bella', 'f', '2021-04-09T00:00:00.000', 0, 0, '/photos/bella.jpg', '/pedigrees/pedigree_Bella_1.pdf', "
            "1)"));
        // max(id) is the id of the row just inserted, since init adds a single animal to a fresh
        // database.
        _id = std::get<std::int64_t>(
            _env->query(QStringLiteral("SELECT max(id) AS id FROM Animals")).front().value(u"id"));
    }
    void cleanup() { _env.reset(); }

    // The record passed in equals the stored row, so the store must not write at all.
    void unchangedRecordWritesNothing()
    {
        const Animal record = stored();
        const QString path = _env->databasePath();
        const FileState before = FileState::of(path);
        // IN_CREATE and IN_MODIFY are inotify masks: a journal created in the folder, or any
        // modification of the database file, would be recorded.
        FileEvents folder(QFileInfo(path).path(), IN_CREATE | IN_MODIFY);
        FileEvents file(path, IN_MODIFY);

        awaitTask(_env->services().pedigreeStore().recordPedigreePath(record));

        QCOMPARE(folder.names(), QStringList());
        QCOMPARE(file.count(), 0);
        QVERIFY(FileState::of(path) == before);
        // A leftover rollback journal beside the database would also show that a write transaction
        // was started.
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    }

    void changedRecordIsWritten_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("new pedigree path") << "pedigreePath";
        QTest::newRow("name edited in the form") << "name";
        QTest::newRow("breed picked in the form") << "breedId";
        QTest::newRow("photo removed in the form") << "photoPath";
    }
    // Each data row changes exactly one field, so a field other than pedigreePath that differs
    // from the stored row must also cause the row to be written.
    void changedRecordIsWritten()
    {
        QFETCH(QString, change);
        Animal record = stored();
        if (change == "pedigreePath")
            record.pedigreePath = QStringLiteral("/pedigrees/pedigree_Bella_2.pdf");
        if (change == "name")
            record.name = QStringLiteral("Bella II");
        if (change == "breedId")
            record.breedId = 2;
        if (change == "photoPath")
            record.photoPath.reset();
        const QString path = _env->databasePath();
        const FileState before = FileState::of(path);
        FileEvents folder(QFileInfo(path).path(), IN_CREATE);

        awaitTask(_env->services().pedigreeStore().recordPedigreePath(record));

        // The rollback journal is named after the database file, pedigree.db here; seeing it
        // created shows that a write transaction ran.
        QVERIFY(folder.names().contains(QStringLiteral("pedigree.db-journal")));
        QVERIFY(!(FileState::of(path) == before));
        // The whole stored row, read back, must equal the record that was handed in.
        QCOMPARE(stored().toMap(), record.toMap());
    }
};

QTEST_MAIN(TestPedigreeStore)
#include "test_pedigree_store.moc"
