/*
 * Lays a page out as a title bar (back button, title, action buttons) above a body layout that
 * fills the rest of its height. Both the back button and an Escape shortcut emit backRequested.
 * The shortcut stays disabled until a Navigator enables it through setShownByNavigator(). On its
 * first show the page moves the focus into its body; if no input is shown yet, it tries again each
 * time a stacked widget inside it changes page, until the focus is in the body.
 */
#include "toolkit/page.h"

#include "toolkit/icons.h"
#include "toolkit/keyboard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kinlark {
namespace {

// Shared by the back button and the title actions so that they look alike; the tooltip also serves
// as the accessible name.
QToolButton *createTitleButton(const QIcon &icon, const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

Page::Page(QWidget *parent)
    : QWidget(parent),
      _titleBar(new QWidget(this)),
      _titleLayout(new QHBoxLayout(_titleBar)),
      _backButton(createTitleButton(materialIcon(QStringLiteral("arrow_back")), QStringLiteral("Back"), _titleBar)),
      _titleLabel(new QLabel(_titleBar)),
      _body(new QVBoxLayout),
      _escape(new QShortcut(QKeySequence(Qt::Key_Escape), this))
{
    _titleBar->setObjectName(QStringLiteral("pageTitleBar"));
    _titleBar->setAttribute(Qt::WA_StyledBackground);
    _titleBar->setMinimumHeight(64);
    _backButton->setObjectName(QStringLiteral("backButton"));
    // Stays hidden until a Navigator shows it through setBackButtonVisible().
    _backButton->hide();
    _titleLabel->setObjectName(QStringLiteral("pageTitle"));
    QFont titleFont = _titleLabel->font();
    // The title is 1.5 times the inherited size, so 10 pt becomes 15 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    _titleLabel->setFont(titleFont);
    _titleLabel->setTextFormat(Qt::PlainText);

    _titleLayout->setContentsMargins(8, 8, 8, 8);
    _titleLayout->setSpacing(4);
    _titleLayout->addWidget(_backButton);
    _titleLayout->addSpacing(8);
    // Stretch 1 lets the title take the spare width, which pushes the actions added later to the
    // right end.
    _titleLayout->addWidget(_titleLabel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_titleBar);
    // Stretch 1 gives the body all the height left below the title bar.
    layout->addLayout(_body, 1);

    connect(_backButton, &QToolButton::clicked, this, &Page::backRequested);
    // Escape fires only while the focus is inside this page, so the pages stacked beneath it do
    // not react.
    _escape->setContext(Qt::WidgetWithChildrenShortcut);
    _escape->setEnabled(false);
    connect(_escape, &QShortcut::activated, this, &Page::backRequested);
}

void Page::setTitle(const QString &title)
{
    _titleLabel->setText(title);
}

QString Page::title() const
{
    return _titleLabel->text();
}

QToolButton *Page::addTitleAction(const QIcon &icon, const QString &tooltip)
{
    auto *button = createTitleButton(icon, tooltip, _titleBar);
    _titleLayout->addWidget(button);
    return button;
}

void Page::removeTitleAction(QToolButton *action)
{
    // Ignores null, any button that is not in this title bar, and the back button.
    if (!action || action->parentWidget() != _titleBar || action == _backButton)
        return;
    _titleLayout->removeWidget(action);
    action->hide();
    action->deleteLater(); // it may be the sender of the signal that asked for its removal
}

void Page::setBackButtonVisible(bool visible)
{
    _backButton->setVisible(visible);
}

bool Page::isBackButtonVisible() const
{
    // Uses isHidden() rather than isVisible(), so the answer holds even while the page itself is
    // not shown.
    return !_backButton->isHidden();
}

void Page::setTitleBarVisible(bool visible)
{
    _titleBar->setVisible(visible);
}

void Page::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show moves the focus; later shows leave it alone.
    if (_shownBefore)
        return;
    _shownBefore = true;
    _focusPending = true;
    // Only the stacks that exist at the first show are connected.
    for (auto *stack : findChildren<QStackedWidget *>())
        connect(stack, &QStackedWidget::currentChanged, this, &Page::focusFirstInput);
    focusFirstInput();
}

void Page::focusFirstInput()
{
    if (!_focusPending)
        return;
    // The user may have gone into the body already; then the focus stays where they put it.
    const QWidget *focused = QApplication::focusWidget();
    // A focus that is in the title bar does not count as being in the body.
    if (focused && isAncestorOf(focused) && !_titleBar->isAncestorOf(focused)) {
        _focusPending = false;
        return;
    }
    // When no input is found, _focusPending stays set, so a later page change of a stack tries
    // again.
    if (QWidget *input = firstInput(this, _titleBar)) {
        input->setFocus(Qt::OtherFocusReason);
        _focusPending = false;
    }
}

void Page::setShownByNavigator(bool shown)
{
    // Escape is enabled only while a Navigator shows the page.
    _escape->setEnabled(shown);
}

} // namespace kinlark
