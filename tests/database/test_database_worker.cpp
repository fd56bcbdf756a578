#include "database/database_error.h"
#include "database/database_helper.h"
#include "support/test_environment.h"
#include "support/worker_hold.h"

#include <QCoroFuture>
#include <QtTest>

#include <SQLiteCpp/Database.h>

using namespace kinlark;
using kinlark::testing::TestEnvironment;
using kinlark::testing::WorkerHold;

namespace {

// What a screen-like object's operation did after its request was answered, kept outside the
// object so that it can be read once the object is gone.
struct Resumption
{
    bool resumed = false;
    bool touchedScreen = false;
    QThread *thread = nullptr;
};

// A screen-like object whose operation awaits a request and then touches its members, after the
// guard that every screen operation has.
class Screen : public QWidget
{
public:
    explicit Screen(std::shared_ptr<Resumption> resumption) : _resumption(std::move(resumption)) {}

    void load(std::shared_ptr<Database> database) { loadRows(std::move(database), _resumption); }
    int loadedRows() const { return _loadedRows; }

private:
    // The record of the resumption comes in as a parameter: the coroutine may outlive the object.
    QCoro::Task<> loadRows(std::shared_ptr<Database> database, std::shared_ptr<Resumption> resumption)
    {
        QPointer self(this);
        auto reading = database->run([](SQLite::Database &) { return 1; });
        const int rows = co_await reading;
        resumption->resumed = true;
        resumption->thread = QThread::currentThread();
        if (!self)
            co_return;
        resumption->touchedScreen = true;
        _loadedRows = rows;
    }

    std::shared_ptr<Resumption> _resumption;
    int _loadedRows = 0;
};

} // namespace

class TestDatabaseWorker : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> _env;

private slots:
    void init() { _env = std::make_unique<TestEnvironment>(); }
    void cleanup() { _env.reset(); }

    void requestsRunInTheOrderIssued()
    {
        _env->exec("CREATE TABLE Log (step INTEGER)");
        auto database = _env->database();
        std::vector<QFuture<int>> pending;
        for (int step = 0; step < 200; ++step)
            pending.push_back(database->execute("INSERT INTO Log (step) VALUES (?)", {std::int64_t(step)}));
        // A read issued last sees every write issued before it.
        const Rows rows = database->rawQuery("SELECT step FROM Log ORDER BY rowid").result();
        QCOMPARE(rows.size(), size_t(200));
        for (int step = 0; step < 200; ++step)
            QCOMPARE(std::get<std::int64_t>(rows[step].value(u"step")), step);
        for (auto &future : pending)
            QVERIFY(future.isFinished());
    }

    void errorsCarrySqliteMessage()
    {
        auto failing = _env->database()->rawQuery("SELECT * FROM NoSuchTable");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, failing.waitForFinished());
        try {
            failing.result();
        } catch (const DatabaseError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("no such table: NoSuchTable"));
        }
    }

    void coroutineResumesOnTheUiThread()
    {
        auto resumption = std::make_shared<Resumption>();
        Screen screen(resumption);
        WorkerHold hold(_env->database());
        screen.load(_env->database());
        QVERIFY(!resumption->resumed);
        hold.release();
        QTRY_VERIFY(resumption->resumed);
        QVERIFY(resumption->touchedScreen);
        QCOMPARE(screen.loadedRows(), 1);
        QCOMPARE(resumption->thread, QThread::currentThread());
        QVERIFY(QThread::currentThread() == qApp->thread());
    }

    // The operation of a screen deleted while its request runs still resumes when the answer comes,
    // and then stops at its guard without touching the screen.
    void closedScreenIsNotTouchedAfterItsRequest()
    {
        auto resumption = std::make_shared<Resumption>();
        auto *screen = new Screen(resumption);
        WorkerHold hold(_env->database());
        screen->load(_env->database());
        delete screen;
        hold.release();
        QTRY_VERIFY(resumption->resumed);
        QVERIFY(!resumption->touchedScreen);
    }

    void pendingRequestsAreAnsweredWhenTheWorkerStops()
    {
        auto executor = std::make_unique<WorkerExecutor>();
        WorkerHold hold(*executor);
        auto first = executor->submit([] { return 1; });
        auto queued = executor->submit([] { return 2; });
        // The stop comes while the worker leaves the hold, with both requests still queued.
        hold.letGo();
        executor.reset();
        // Each either ran before the stop or was answered with an error; none is left unfinished.
        QVERIFY(first.isFinished());
        QVERIFY(queued.isFinished());
        try {
            queued.result();
        } catch (const DatabaseError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("the database worker has stopped"));
        }
    }
};

QTEST_MAIN(TestDatabaseWorker)
#include "test_database_worker.moc"
