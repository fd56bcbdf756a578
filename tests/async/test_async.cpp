/*
 * Checks that every future from the async helpers ends. FinishOnce must keep the first answer and
 * fall back to its default when dropped, background runs must pass on their value or exception,
 * and unrun jobs must finish with their drop error. It also checks that awaitTask gives up on a
 * task that outlasts its limit.
 */
#include "async/background.h"
#include "async/finish_once.h"
#include "support/await_task.h"

#include <QCoroTimer>
#include <QTest>

#include <chrono>
#include <memory>

#include <stdexcept>

using namespace kinlark;

namespace {

// Returns the exception text stored in the future, or an empty string when it holds a value.
// QFuture::result() rethrows the stored exception.
QString failureOf(const QFuture<int> &future)
{
    try {
        future.result();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// The flag is shared so that it outlives the test's wait and still records when the task reaches
// its end.
QCoro::Task<> sleepThenMark(std::chrono::milliseconds duration, std::shared_ptr<bool> finished)
{
    co_await QCoro::sleepFor(duration);
    *finished = true;
}

} // namespace

// Every future handed out by the async helpers finishes, whatever happens to its producer.
class TestAsync : public QObject
{
    Q_OBJECT

private slots:
    void theFirstAnswerWins_data();
    void theFirstAnswerWins();
    void anAbandonedResultFinishesWithItsFallback();
    void anAbandonedVoidResultFailsWithItsError();
    void backgroundWorkHandsOverItsResultOrItsException_data();
    void backgroundWorkHandsOverItsResultOrItsException();
    void aJobDroppedUnrunFinishesWithItsDropError();
    void awaitingATaskThatDoesNotFinishGivesUp();
};

void TestAsync::theFirstAnswerWins_data()
{
    QTest::addColumn<bool>("failFirst");
    QTest::newRow("value, then error") << false;
    QTest::newRow("error, then value") << true;
}

void TestAsync::theFirstAnswerWins()
{
    QFETCH(bool, failFirst);
    // The fallback -1 should never appear here, because both answers are given.
    const FinishOnce<int> result(-1);
    const auto error = std::make_exception_ptr(std::runtime_error("first"));
    // Both orders are run: whichever of fail() and finish() comes first must decide the result,
    // and the later call must change nothing.
    if (failFirst) {
        result.fail(error);
        result.finish(7);
    } else {
        result.finish(7);
        result.fail(error);
    }
    const QFuture<int> future = result.future();
    QVERIFY(future.isFinished());
    if (failFirst)
        QCOMPARE(failureOf(future), QStringLiteral("first"));
    else
        QCOMPARE(future.result(), 7);
}

void TestAsync::anAbandonedResultFinishesWithItsFallback()
{
    QFuture<int> future;
    {
        // The fallback is used when this object is destroyed at the end of the block without an
        // answer.
        const FinishOnce<int> result(42);
        future = result.future();
        QVERIFY(!future.isFinished());
    }
    QVERIFY(future.isFinished());
    QCOMPARE(future.result(), 42);
}

void TestAsync::anAbandonedVoidResultFailsWithItsError()
{
    QFuture<void> future;
    {
        // The void variant has no value to fall back on, so its fallback is an exception.
        const FinishOnce<void> result(std::make_exception_ptr(std::runtime_error("interrupted")));
        future = result.future();
    }
    QVERIFY(future.isFinished());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, future.waitForFinished());
}

void TestAsync::backgroundWorkHandsOverItsResultOrItsException_data()
{
    QTest::addColumn<bool>("ownPool");
    QTest::addColumn<bool>("throws");
    QTest::newRow("global pool, result") << false << false;
    QTest::newRow("global pool, exception") << false << true;
    QTest::newRow("pool of its own, result") << true << false;
    QTest::newRow("pool of its own, exception") << true << true;
}

void TestAsync::backgroundWorkHandsOverItsResultOrItsException()
{
    QFETCH(bool, ownPool);
    QFETCH(bool, throws);
    // A one-thread pool is built in every row but used only when ownPool is set.
    BackgroundPool pool(1);
    const auto work = [throws] {
        if (throws)
            throw std::runtime_error("cannot read");
        return 5;
    };
    QFuture<int> future = ownPool ? pool.run(work) : runInBackground(work);
    if (throws)
        QCOMPARE(failureOf(future), QStringLiteral("cannot read"));
    else
        QCOMPARE(future.result(), 5);
}

void TestAsync::aJobDroppedUnrunFinishesWithItsDropError()
{
    QFuture<int> future;
    {
        // The job is destroyed without ever running its work, and the destruction finishes its
        // future with the given error.
        auto job = finishingJob([] { return 1; }, std::make_exception_ptr(std::runtime_error("dropped")));
        future = job.future;
    }
    QVERIFY(future.isFinished());
    QCOMPARE(failureOf(future), QStringLiteral("dropped"));
}

// A test waiting for a task that never ends fails instead of hanging until CTest kills it.
void TestAsync::awaitingATaskThatDoesNotFinishGivesUp()
{
    using namespace std::chrono_literals;
    auto finished = std::make_shared<bool>(false);
    // The 50 ms limit is far below the task's 2 s sleep, so the timeout must fire first.
    QVERIFY_THROWS_EXCEPTION(testing::TaskTimeout, testing::awaitTask(sleepThenMark(2s, finished), 50ms));
    // Giving up does not cancel the task: the flag is still false here, and the next line waits up
    // to 10 s for it to turn true.
    QVERIFY(!*finished);
    // The task itself goes on to its end.
    QTRY_VERIFY_WITH_TIMEOUT(*finished, 10000);
}

QTEST_GUILESS_MAIN(TestAsync)
#include "test_async.moc"
