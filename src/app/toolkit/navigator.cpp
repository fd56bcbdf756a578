/*
 * Keeps the pages pushed onto a QStackedWidget in a hash from each page to its pending result and
 * to the widget that had focus before the push. push() adds the page to the stack, shows the
 * topmost widget and awaits that result. pop() removes the page, restores the earlier focus and
 * finishes the result; a page destroyed without a pop is dropped through forget(). Bottom-to-top
 * order comes from the stack's indexes, not from the hash.
 */
#include "toolkit/navigator.h"

#include "toolkit/page.h"
#include "toolkit/root_view.h"

#include <QApplication>
#include <QCoroFuture>
#include <QStackedWidget>

namespace kinlark {

Navigator::Navigator(QStackedWidget *stack, QObject *parent) : QObject(parent), _stack(stack) {}

Navigator::~Navigator()
{
    // Each push still awaited is finished with nullopt, so its coroutine resumes when the
    // navigator goes.
    for (const Entry &entry : std::as_const(_entries))
        entry.result.finish(std::nullopt);
}

Navigator *Navigator::of(QWidget *anyWidgetInWindow)
{
    RootView *root = nullptr;
    // Looks first among the widget's ancestors, then anywhere in its window, then falls back to
    // the newest RootView.
    for (QWidget *widget = anyWidgetInWindow; widget && !root; widget = widget->parentWidget())
        root = qobject_cast<RootView *>(widget);
    if (!root && anyWidgetInWindow)
        root = anyWidgetInWindow->window()->findChild<RootView *>();
    if (!root)
        root = RootView::current();
    return root ? root->navigator() : nullptr;
}

QCoro::Task<std::optional<QVariant>> Navigator::push(Page *page)
{
    // A null page or one already pushed completes at once with nullopt and changes nothing.
    if (!page || _entries.contains(page))
        co_return std::nullopt;

    // The focus is remembered now so that pop() can hand it back.
    const Entry entry{FinishOnce<std::optional<QVariant>>(std::nullopt), QApplication::focusWidget()};
    _entries.insert(page, entry);
    // No receiver: this one must run even when the navigator is already gone.
    connect(page, &QObject::destroyed, [result = entry.result] { result.finish(std::nullopt); });
    // Drops the entry when the page dies without being popped.
    connect(page, &QObject::destroyed, this, [this, page] { forget(page); });
    connect(page, &Page::backRequested, this, [this, page] { pop(page); });

    _stack->addWidget(page);
    page->setBackButtonVisible(true);
    page->setShownByNavigator(true);
    showTop();

    auto closed = entry.result.future();
    co_return co_await closed;
}

void Navigator::pop(Page *page, std::optional<QVariant> result)
{
    const auto found = _entries.constFind(page);
    if (found == _entries.constEnd())
        return;
    const Entry entry = *found;
    _entries.erase(found);
    // Removes the forget and backRequested connections, so the page's later deletion no longer
    // reaches forget().
    disconnect(page, nullptr, this, nullptr);
    page->setShownByNavigator(false);
    page->hide();
    _stack->removeWidget(page);
    page->deleteLater();
    showTop();
    // Focus goes back only if the earlier widget still exists (the QPointer is cleared otherwise)
    // and is visible.
    if (entry.focusBefore && entry.focusBefore->isVisible())
        entry.focusBefore->setFocus(Qt::OtherFocusReason);
    entry.result.finish(std::move(result));
}

QList<Page *> Navigator::pages() const
{
    QList<Page *> pushed;
    for (int index = 0; index < _stack->count(); ++index) {
        // Only widgets in the hash count, which leaves out the home screen.
        if (auto *page = qobject_cast<Page *>(_stack->widget(index)); page && _entries.contains(page))
            pushed.append(page);
    }
    return pushed;
}

void Navigator::forget(Page *page)
{
    _entries.remove(page);
    // A dying page may still be in the stack, so it is passed as leaving and skipped.
    showTop(page); // the dying page may still be in the stack
}

void Navigator::showTop(QWidget *leaving)
{
    // Searches from the top for the first widget that is not leaving; an empty stack keeps its
    // current index.
    for (int index = _stack->count() - 1; index >= 0; --index) {
        if (_stack->widget(index) != leaving) {
            _stack->setCurrentIndex(index);
            return;
        }
    }
}

} // namespace kinlark
