#include "toolkit/screen_operation.h"

#include <QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

using namespace kinlark;

namespace {

QCoro::Task<> waitFor(QFuture<void> gate)
{
    co_await gate;
}

// An operation whose every run waits until the test opens its gate.
struct GatedOperation
{
    QWidget screen;
    std::vector<std::unique_ptr<QPromise<void>>> gates;
    ScreenOperation *operation = new ScreenOperation(&screen, QStringLiteral("Error: "), [this] {
        gates.push_back(std::make_unique<QPromise<void>>());
        gates.back()->start();
        return waitFor(gates.back()->future());
    });

    void openGate(std::size_t run) { gates.at(run)->finish(); }
};

// A save whose runs each wait for their gate and record the input they were started with.
struct GatedSave
{
    QWidget screen;
    QString input;
    QStringList written;
    std::vector<std::unique_ptr<QPromise<void>>> gates;
    ScreenOperation *operation = ScreenOperation::forSaves(&screen, QStringLiteral("Error saving: "), [this] {
        return ScreenOperation::Body([this, taken = input] {
            gates.push_back(std::make_unique<QPromise<void>>());
            gates.back()->start();
            written.append(taken);
            return waitFor(gates.back()->future());
        });
    });

    void openGate(std::size_t run) { gates.at(run)->finish(); }
};

} // namespace

class TestScreenOperationRerun : public QObject
{
    Q_OBJECT

private slots:
    // A reload asked for while a load runs is not lost: it runs once, right after the current run.
    void rerunWhileRunningRunsOnceMoreAfterwards()
    {
        GatedOperation gated;
        QSignalSpy finished(gated.operation, &ScreenOperation::finished);
        gated.operation->rerun();
        QCOMPARE(gated.gates.size(), std::size_t(1));

        gated.operation->rerun();
        gated.operation->rerun();
        QVERIFY(!gated.operation->start());
        QCOMPARE(gated.gates.size(), std::size_t(1));

        gated.openGate(0);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(gated.gates.size(), std::size_t(2));
        QVERIFY(gated.operation->isRunning());

        gated.openGate(1);
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(gated.gates.size(), std::size_t(2));
        QVERIFY(!gated.operation->isRunning());
    }

    // A save pressed again while it runs saves once more afterwards, with the input of the moment
    // of the press; presses in between fold into that one run; no press is lost and none doubles.
    void saveStartedWhileRunningRunsOnceMoreWithThatMomentsInput()
    {
        GatedSave save;
        QSignalSpy finished(save.operation, &ScreenOperation::finished);
        save.input = QStringLiteral("Oak Farm");
        QVERIFY(save.operation->start());
        QVERIFY(!save.operation->hasRunWaiting());

        save.input = QStringLiteral("Elm Farm");
        QVERIFY(!save.operation->start());
        save.input = QStringLiteral("Ash Farm");
        QVERIFY(!save.operation->start());
        QVERIFY(save.operation->hasRunWaiting());
        save.input = QStringLiteral("typed, never saved");
        QCOMPARE(save.written, QStringList{QStringLiteral("Oak Farm")});

        save.openGate(0);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(save.written, (QStringList{QStringLiteral("Oak Farm"), QStringLiteral("Ash Farm")}));
        QVERIFY(save.operation->isRunning());
        QVERIFY(!save.operation->hasRunWaiting());

        save.openGate(1);
        QTRY_COMPARE(finished.count(), 2);
        QVERIFY(!save.operation->isRunning());
        QCOMPARE(save.written.size(), 2);
    }
};

QTEST_MAIN(TestScreenOperationRerun)
#include "test_screen_operation_rerun.moc"
