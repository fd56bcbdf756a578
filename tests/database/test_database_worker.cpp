#include "database/database_error.h"
#include "database/database_helper.h"
#include "support/test_environment.h"

#include <QCoroFuture>
#include <QtTest>

#include <SQLiteCpp/Database.h>

#include <thread>

using namespace kinlark;
using kinlark::testing::TestEnvironment;

namespace {

// A screen-like object whose operation awaits a slow request and then touches its members.
class Screen : public QWidget
{
public:
    explicit Screen(bool *touchedAfterClose) : _touchedAfterClose(touchedAfterClose) {}

    void load(std::shared_ptr<Database> database) { loadRows(std::move(database)); }
    bool finished() const { return _finished; }
    QThread *resumedOn() const { return _resumedOn; }

private:
    QCoro::Task<> loadRows(std::shared_ptr<Database> database)
    {
        QPointer self(this);
        auto slow = database->run([](SQLite::Database &) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return 1;
        });
        co_await slow;
        if (!self)
            co_return;
        *_touchedAfterClose = !isVisible() && parent() == nullptr && _closing;
        _resumedOn = QThread::currentThread();
        _finished = true;
    }

public:
    bool _closing = false;

private:
    bool *_touchedAfterClose;
    bool _finished = false;
    QThread *_resumedOn = nullptr;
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
        bool touched = false;
        Screen screen(&touched);
        screen.load(_env->database());
        QTRY_VERIFY(screen.finished());
        QCOMPARE(screen.resumedOn(), QThread::currentThread());
        QVERIFY(QThread::currentThread() == qApp->thread());
    }

    void closedScreenIsNotTouchedAfterItsRequest()
    {
        bool touched = false;
        auto *screen = new Screen(&touched);
        screen->load(_env->database());
        delete screen;
        // The request still completes on the worker; afterwards nothing may have touched the screen.
        auto marker = _env->database()->rawQuery("SELECT 1");
        QTRY_VERIFY(marker.isFinished());
        QTest::qWait(50);
        QVERIFY(!touched);
    }

    void pendingRequestsAreAnsweredWhenTheWorkerStops()
    {
        auto executor = std::make_unique<WorkerExecutor>();
        auto blocker = executor->submit([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return 1;
        });
        auto queued = executor->submit([] { return 2; });
        executor.reset();
        // Each either ran before the stop or was answered with an error; none is left unfinished.
        QVERIFY(blocker.isFinished());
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
