/*
 * Tests how a Navigator shows Pages pushed over a RootView's home page and hands each push's
 * awaiting coroutine a result when the page leaves. Each test gets a fresh, exposed root from
 * init, with a titled home page, and cleanup destroys it. resultOf wraps a push so the test can
 * poll it: the outer optional says the push has completed, and the inner one holds the QVariant
 * given to pop, or nothing. Completion and page deletion are checked with QTRY because they may
 * only happen after the event loop runs.
 */
#include "support/task_result.h"
#include "toolkit/navigator.h"
#include "toolkit/page.h"
#include "toolkit/root_view.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kinlark;
using kinlark::testing::resultOf;

class TestNavigator : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        _root = std::make_unique<RootView>();
        _home = new Page;
        _home->setTitle(QStringLiteral("Home"));
        _root->setHome(_home);
        _root->resize(480, 640);
        _root->show();
        // Visibility checks below only mean something once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(_root.get()));
    }
    void cleanup() { _root.reset(); }

    void pushShowsPageAndPopCompletesWithResult()
    {
        auto *page = new Page;
        auto *deep = new QLineEdit;
        page->bodyLayout()->addWidget(deep);

        // Navigator::of finds the navigator from any widget inside the root, here the home page
        // itself.
        auto result = resultOf(Navigator::of(_home)->push(page));
        QVERIFY(page->isVisible());
        QVERIFY(!_home->isVisible());
        QVERIFY(page->isBackButtonVisible());
        // Lookup also works from a widget nested in the pushed page's body layout.
        QCOMPARE(Navigator::of(deep), _root->navigator());
        // pages() lists only pushed pages; the home page is never part of it.
        QCOMPARE(_root->navigator()->pages(), QList<Page *>{page});

        QPointer<Page> guard(page);
        Navigator::of(deep)->pop(page, QVariant(42));
        QVERIFY(!page->isVisible());
        QVERIFY(_home->isVisible());
        QTRY_VERIFY(result->has_value());
        QVERIFY(result->value().has_value());
        QCOMPARE(result->value()->toInt(), 42);
        QTRY_VERIFY(guard.isNull());
        QVERIFY(_root->navigator()->pages().isEmpty());
    }

    void stackedPagesPopInTurn()
    {
        auto *first = new Page;
        auto *second = new Page;
        auto firstResult = resultOf(_root->navigator()->push(first));
        auto secondResult = resultOf(_root->navigator()->push(second));
        QVERIFY(second->isVisible() && !first->isVisible());

        _root->navigator()->pop(second, QVariant(QStringLiteral("two")));
        QVERIFY(first->isVisible());
        QTRY_VERIFY(secondResult->has_value());
        // A page still on the stack has not completed its push, even though a later push has.
        QVERIFY(!firstResult->has_value());
        QCOMPARE(secondResult->value()->toString(), QStringLiteral("two"));

        _root->navigator()->pop(first);
        QVERIFY(_home->isVisible());
        QTRY_VERIFY(firstResult->has_value());
        QVERIFY(!firstResult->value().has_value());
    }

    void backButtonAndEscapePopWithoutResult_data()
    {
        QTest::addColumn<bool>("useEscape");
        QTest::newRow("back arrow") << false;
        QTest::newRow("escape in a line edit") << true;
    }
    void backButtonAndEscapePopWithoutResult()
    {
        QFETCH(bool, useEscape);
        auto *page = new Page;
        auto *edit = new QLineEdit;
        page->bodyLayout()->addWidget(edit);
        auto result = resultOf(_root->navigator()->push(page));
        edit->setFocus();

        if (useEscape)
            QTest::keyClick(edit, Qt::Key_Escape);
        else
            QTest::mouseClick(page->findChild<QToolButton *>(QStringLiteral("backButton")), Qt::LeftButton);

        QTRY_VERIFY(result->has_value());
        QVERIFY(!result->value().has_value());
        QVERIFY(_home->isVisible());
    }

    void escapeDoesNothingOnAPageNotPushed()
    {
        // The home page was never pushed, so Escape on it must not emit backRequested.
        QSignalSpy back(_home, &Page::backRequested);
        _home->setFocus();
        QTest::keyClick(_home, Qt::Key_Escape);
        QCOMPARE(back.count(), 0);
    }

    void destroyedPageStillCompletesTheAwaitingCoroutine()
    {
        auto *page = new Page;
        auto result = resultOf(_root->navigator()->push(page));
        // Deleting a pushed page directly, without pop, still completes the push with no value and
        // drops the page from pages().
        delete page;
        QVERIFY(_home->isVisible());
        QTRY_VERIFY(result->has_value());
        QVERIFY(!result->value().has_value());
        QVERIFY(_root->navigator()->pages().isEmpty());
    }

    void destroyedRootViewStillCompletesTheAwaitingCoroutine()
    {
        auto result = resultOf(_root->navigator()->push(new Page));
        // Destroying the whole root while a page is pushed still completes the push, with no
        // value.
        _root.reset();
        QTRY_VERIFY(result->has_value());
        QVERIFY(!result->value().has_value());
    }

    void popOfAPageNotPushedIsIgnored()
    {
        // Neither a page that was never pushed nor the home page is removed by pop; the home page
        // stays shown.
        Page stray;
        _root->navigator()->pop(&stray, QVariant(1));
        _root->navigator()->pop(_home);
        QVERIFY(_home->isVisible());
    }

private:
    std::unique_ptr<RootView> _root;
    Page *_home = nullptr;
};

QTEST_MAIN(TestNavigator)
#include "test_navigator.moc"
