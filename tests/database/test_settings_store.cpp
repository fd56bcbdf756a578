/*
 * Tests SettingsStore against the BreederSettings table. load returns the row with the lowest id,
 * or none when the table is empty. save writes over that row, or inserts one if none exists, and
 * returns the id of the row written. In every case here that id is 1, whatever id the settings
 * carry. Failures are forced through injectFailure, and the database file must then be
 * byte-for-byte as before.
 */
#include "database/settings_store.h"
#include "support/await_task.h"
#include "support/injected_failure.h"
#include "support/test_environment.h"

#include <QTest>

using namespace kinlark;
using namespace kinlark::testing;

namespace {

// Settings as typed on a screen; the id is the row the screen loaded, or none. The address holds a
// line break so that the round trip covers it.
BreederSettings typed(OptionalId id)
{
    BreederSettings settings;
    settings.id = id;
    settings.breederName = QStringLiteral("Elm Farm");
    settings.email = QStringLiteral("elm@example.com");
    settings.address = QStringLiteral("Lane 2\nTown");
    return settings;
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init() { _env = std::make_unique<TestEnvironment>(); }
    void cleanup() { _env.reset(); }

    void loadsTheFirstRowOrNothing();
    void saveWritesTheFirstRowOrInsertsOne_data();
    void saveWritesTheFirstRowOrInsertsOne();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();

private:
    // "id:breederName:email" of every row, by id.
    QStringList storedRows()
    {
        QStringList rows;
        for (const Row &row :
             _env->query(QStringLiteral("SELECT id, breederName, email FROM BreederSettings ORDER BY id"))) {
            const Value name = row.value(u"breederName");
            const Value email = row.value(u"email");
            // A name that is not text, such as a blob, shows as "?", and a null email shows as
            // "null".
            rows.append(QString::number(std::get<std::int64_t>(row.value(u"id"))) + QLatin1Char(':')
                        + (std::holds_alternative<QString>(name) ? std::get<QString>(name) : QStringLiteral("?"))
                        + QLatin1Char(':') + (isNull(email) ? QStringLiteral("null") : std::get<QString>(email)));
        }
        return rows;
    }

    std::unique_ptr<TestEnvironment> _env;
};

void TestSettingsStore::loadsTheFirstRowOrNothing()
{
    SettingsStore store;
    // An empty table loads as no settings.
    QVERIFY(!awaitTask(store.load()));
    _env->exec(QStringLiteral("INSERT INTO BreederSettings (breederName, phone) VALUES ('Oak Farm', '555')"));
    // A second row, so the check below shows that load takes only the lowest id.
    _env->exec(QStringLiteral("INSERT INTO BreederSettings (breederName) VALUES ('Second')"));
    const std::optional<BreederSettings> settings = awaitTask(store.load());
    QVERIFY(settings);
    QCOMPARE(settings->id, OptionalId(1));
    QCOMPARE(settings->breederName, QStringLiteral("Oak Farm"));
    // The phone written by the insert is read back, and the email that was never set reads as
    // none.
    QCOMPARE(settings->phone, std::optional<QString>(QStringLiteral("555")));
    QVERIFY(!settings->email);
}

void TestSettingsStore::saveWritesTheFirstRowOrInsertsOne_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<qint64>("screenId"); // 0: the screen loaded no row
    QTest::addColumn<QStringList>("after");

    QTest::newRow("empty table") << QStringList{} << 0LL << QStringList{"1:Elm Farm:elm@example.com"};
    QTest::newRow("loaded row") << QStringList{"'Oak Farm'"} << 1LL << QStringList{"1:Elm Farm:elm@example.com"};
    // The screen's load failed: the stored row is still the one written.
    QTest::newRow("load failed") << QStringList{"'Oak Farm'"} << 0LL << QStringList{"1:Elm Farm:elm@example.com"};
    // A blob name makes the first row unreadable, yet save still writes over it rather than
    // inserting a second row.
    QTest::newRow("unreadable row") << QStringList{"X'00'"} << 0LL << QStringList{"1:Elm Farm:elm@example.com"};
    QTest::newRow("second row untouched")
        << QStringList{"'Oak Farm'", "'Second'"} << 0LL << QStringList{"1:Elm Farm:elm@example.com", "2:Second:null"};
    // Deleted by another program while the screen was open: the settings are stored again.
    QTest::newRow("loaded row gone") << QStringList{} << 7LL << QStringList{"1:Elm Farm:elm@example.com"};
}

void TestSettingsStore::saveWritesTheFirstRowOrInsertsOne()
{
    QFETCH(QStringList, before);
    QFETCH(qint64, screenId);
    QFETCH(QStringList, after);
    // Each entry is an SQL literal pasted into the statement, so 'Oak Farm' keeps its quotes and
    // X'00' stores a blob.
    for (const QString &name : before)
        _env->exec(QStringLiteral("INSERT INTO BreederSettings (breederName) VALUES (%1)").arg(name));

    SettingsStore store;
    const Id written = awaitTask(store.save(typed(screenId ? OptionalId(screenId) : std::nullopt)));
    // Every case ends with the written row at id 1.
    QCOMPARE(written, 1);
    QCOMPARE(storedRows(), after);
    // The address, line break included, loads back as saved.
    QCOMPARE(awaitTask(store.load())->address, std::optional<QString>(QStringLiteral("Lane 2\nTown")));
}

void TestSettingsStore::failedSaveChangesNothing_data()
{
    QTest::addColumn<bool>("rowStored");
    QTest::addColumn<QString>("event");
    QTest::newRow("insert") << false << "BEFORE INSERT ON BreederSettings";
    QTest::newRow("update") << true << "BEFORE UPDATE ON BreederSettings";
}

void TestSettingsStore::failedSaveChangesNothing()
{
    QFETCH(bool, rowStored);
    QFETCH(QString, event);
    // rowStored decides whether save takes the update path or the insert path, matching the
    // trigger event injected for that case.
    if (rowStored)
        _env->exec(QStringLiteral("INSERT INTO BreederSettings (breederName) VALUES ('Oak Farm')"));
    injectFailure(*_env, event);
    // The file bytes are taken after the setup writes, so only the failed save is compared.
    const QByteArray before = databaseFileBytes(*_env);

    SettingsStore store;
    QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(store.save(typed(std::nullopt))));
    // The file is unchanged, so nothing from the failed save remains in it.
    QCOMPARE(databaseFileBytes(*_env), before);
}

QTEST_MAIN(TestSettingsStore)
#include "test_settings_store.moc"
