/*
 * Builds a row of checkable tool buttons, one per destination, kept in an exclusive button group
 * whose ids are the buttons' positions in _buttons. A click or Enter on a button goes through
 * choose(), which emits destinationSelected only when the selection actually changes.
 * setSelectedIndex() checks a button without emitting. The bar filters key presses on its own
 * buttons so that Left and Right move focus along them, stopping at either end.
 */
#include "toolkit/navigation_bar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace kinlark {

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent), _layout(new QHBoxLayout(this)), _group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("navigationBar"));
    setAttribute(Qt::WA_StyledBackground);
    _layout->setContentsMargins(8, 12, 8, 16);
    _layout->setSpacing(8);
    // Exclusive, so checking one button unchecks the others and setSelectedIndex() only has to
    // check the new one.
    _group->setExclusive(true);
    connect(_group, &QButtonGroup::idClicked, this, &NavigationBar::choose);
}

int NavigationBar::addDestination(const QIcon &icon, const QString &label)
{
    // Taken before the append, so the index equals the button's position in _buttons and its group
    // id; the third destination gets 2.
    const int index = count();
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("navigationDestination"));
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setText(label);
    button->setAccessibleName(label);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    button->setCursor(Qt::PointingHandCursor);
    // Key presses reach eventFilter() before the button handles them.
    button->installEventFilter(this);
    _group->addButton(button, index);
    _layout->addWidget(button);
    _buttons.append(button);
    // Only the first destination added gets selected here, and no signal is emitted.
    if (_selectedIndex < 0)
        setSelectedIndex(index);
    return index;
}

void NavigationBar::setSelectedIndex(int index)
{
    // An out-of-range index leaves the selection as it is.
    if (index < 0 || index >= count())
        return;
    _selectedIndex = index;
    _buttons[index]->setChecked(true);
}

void NavigationBar::choose(int index)
{
    // Choosing the already selected destination again does nothing and emits nothing.
    if (index == _selectedIndex)
        return;
    setSelectedIndex(index);
    emit destinationSelected(index);
}

bool NavigationBar::eventFilter(QObject *watched, QEvent *event)
{
    // An object that is not one of the buttons gives -1 and its events pass through untouched.
    const int index = _buttons.indexOf(static_cast<QToolButton *>(watched));
    if (index < 0 || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Left:
        // Clamped at the ends: with 3 buttons, Right on index 2 gives min(2, 3) = 2, and Left on
        // index 0 stays on 0.
        _buttons[std::max(0, index - 1)]->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Right:
        _buttons[std::min(count() - 1, index + 1)]->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(index);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace kinlark
