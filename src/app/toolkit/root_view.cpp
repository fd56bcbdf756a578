/*
 * Holds a stacked widget with the home screen at index 0 and pushed pages above it, a Navigator
 * over that stack, and a host for brief messages that is placed again whenever the shown page
 * changes. Each RootView adds itself to a static list when built and removes itself when
 * destroyed, so current() returns the newest one still alive.
 */
#include "toolkit/root_view.h"

#include "toolkit/brief_message.h"
#include "toolkit/navigator.h"

#include <QList>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kinlark {
namespace {

QList<RootView *> &rootViews()
{
    // A function-local static list, created on first use.
    static QList<RootView *> views;
    return views;
}

} // namespace

RootView::RootView(QWidget *parent)
    : QWidget(parent),
      _stack(new QStackedWidget(this)),
      _navigator(new Navigator(_stack, this)),
      _briefMessages(new BriefMessageHost(this))
{
    setObjectName(QStringLiteral("rootView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_stack);
    // The brief message is placed again for each new current page.
    connect(_stack, &QStackedWidget::currentChanged, _briefMessages, [this] { _briefMessages->placeLabel(); });
    rootViews().append(this);
}

RootView::~RootView()
{
    rootViews().removeOne(this);
    // Before the stack and its pages go: the navigator completes their pushes and must not see a
    // half-destroyed stack.
    delete _navigator;
    _navigator = nullptr;
}

QWidget *RootView::homeParent() const
{
    return _stack;
}

void RootView::setHome(QWidget *home)
{
    if (home == _home)
        return;
    // The old home screen leaves the stack and is deleted later.
    if (_home) {
        _stack->removeWidget(_home);
        _home->hide();
        _home->deleteLater();
    }
    _home = home;
    if (home)
        _stack->insertWidget(0, home);
    // Shows the top widget, so a new home screen does not cover pages already pushed.
    if (_stack->count() > 0)
        _stack->setCurrentIndex(_stack->count() - 1);
}

RootView *RootView::current()
{
    return rootViews().isEmpty() ? nullptr : rootViews().constLast();
}

} // namespace kinlark
