/*
 * Tests brief messages shown through a window's host: one label at a time, its text shown as plain
 * text and used as its accessible name, hidden after its duration, and kept up after the page that
 * asked for it is closed. Each test gets a fresh root view whose home page has a navigation bar at
 * its bottom, so the label's place can be checked against it.
 */
#include "support/task_result.h"
#include "toolkit/brief_message.h"
#include "toolkit/navigation_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/page.h"
#include "toolkit/root_view.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace kinlark;
using kinlark::testing::resultOf;

class TestBriefMessage : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        _root = std::make_unique<RootView>();
        _home = new Page;
        _bar = new NavigationBar;
        _bar->addDestination(QIcon(), QStringLiteral("One"));
        // The stretch pushes the bar to the bottom of the page, where the message must stay clear
        // of it.
        _home->bodyLayout()->addStretch();
        _home->bodyLayout()->addWidget(_bar);
        _root->setHome(_home);
        _root->resize(480, 640);
        _root->show();
        // The geometry checks need the window laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(_root.get()));
    }
    void cleanup() { _root.reset(); }

    void screenReadersGetTheMessageText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << QStringLiteral("Animal saved successfully");
        QTest::newRow("error") << QStringLiteral("Error saving animal: disk I/O error");
        // Markup and an ampersand must reach the label and screen readers unchanged.
        QTest::newRow("markup stays text") << QStringLiteral("Error saving breed: <b>Bold</b> & Co");
    }
    // The message's accessible name is its text, shown literally.
    void screenReadersGetTheMessageText()
    {
        QFETCH(QString, text);
        showBriefMessage(_home, text);
        auto *label = _root->findChild<QLabel *>(QStringLiteral("briefMessage"));
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->accessibleName(), text);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void shownForItsDurationThenHidden()
    {
        BriefMessageHost *host = BriefMessageHost::of(_home);
        QSignalSpy shown(host, &BriefMessageHost::messageShown);
        QElapsedTimer clock;
        clock.start();
        showBriefMessage(_home, QStringLiteral("Breed saved successfully"), 300);

        // The signal comes at once, carrying the text and the duration in milliseconds.
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown[0][0].toString(), QStringLiteral("Breed saved successfully"));
        QCOMPARE(shown[0][1].toInt(), 300);
        QCOMPARE(host->currentText(), QStringLiteral("Breed saved successfully"));
        auto *label = _root->findChild<QLabel *>(QStringLiteral("briefMessage"));
        QVERIFY(label->isVisible());
        // Inside the window, above the navigation bar.
        QVERIFY(_root->rect().contains(label->geometry()));
        QVERIFY(label->geometry().bottom() < _bar->mapTo(_root.get(), QPoint(0, 0)).y());

        QTRY_VERIFY(host->currentText().isEmpty());
        // Hidden no earlier than the 300 ms asked for, while QTRY_VERIFY only bounds it from above
        // by its timeout.
        QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!label->isVisible());
    }

    void outlivesTheScreenThatAsked()
    {
        auto *form = new Page;
        auto closed = resultOf(_root->navigator()->push(form));
        showBriefMessage(form, QStringLiteral("Animal saved successfully"), 200);
        _root->navigator()->pop(form);
        QTRY_VERIFY(closed->has_value());
        // Runs pending deleteLater calls, so a popped page scheduled for deletion is gone before
        // the message is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        BriefMessageHost *host = BriefMessageHost::of(_home);
        QCOMPARE(host->currentText(), QStringLiteral("Animal saved successfully"));
        QVERIFY(_root->findChild<QLabel *>(QStringLiteral("briefMessage"))->isVisible());
        QTRY_VERIFY(host->currentText().isEmpty());
    }

    void newerMessageReplacesTheOlder()
    {
        BriefMessageHost *host = BriefMessageHost::of(_home);
        QElapsedTimer clock;
        clock.start();
        showBriefMessage(_home, QStringLiteral("first"), 50);
        showBriefMessage(_home, QStringLiteral("second"), 400);
        QCOMPARE(host->currentText(), QStringLiteral("second"));
        // By 150 ms the first message's 50 ms are long over, yet the second, given 400 ms, still
        // shows.
        QTRY_VERIFY(clock.elapsed() > 150);
        QCOMPARE(host->currentText(), QStringLiteral("second")); // the first one's time does not end it
        QTRY_VERIFY(host->currentText().isEmpty());
        // The second message reuses the label instead of adding another.
        QCOMPARE(_root->findChildren<QLabel *>(QStringLiteral("briefMessage")).size(), 1);
    }

    void windowWithoutRootViewGetsItsOwnHost()
    {
        QWidget window;
        auto *child = new QWidget(&window);
        window.resize(300, 200);
        window.show();
        showBriefMessage(child, QStringLiteral("hello"));
        QCOMPARE(BriefMessageHost::of(&window)->currentText(), QStringLiteral("hello"));
        // A plain window's host is its own; the root view's host received nothing.
        QCOMPARE(BriefMessageHost::of(_home)->currentText(), QString());
    }

private:
    std::unique_ptr<RootView> _root;
    Page *_home = nullptr;
    NavigationBar *_bar = nullptr;
};

QTEST_MAIN(TestBriefMessage)
#include "test_brief_message.moc"
