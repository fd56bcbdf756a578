/*
 * Keyboard focus helpers for a widget subtree. tabChain walks the application's focus chain from
 * the scope and keeps the descendants that can take Tab focus; firstInput and moveFocusWithin both
 * work on that list. dismissOnEscape installs a filter object on the key sources that swallows
 * Escape while its target is shown.
 */
#include "toolkit/keyboard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace kinlark {
namespace {

bool takesTabFocus(const QWidget *widget, const QWidget *scope)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(scope)
        && !widget->focusProxy();
}

// The widgets of `scope` that Tab visits, in tab order.
QList<QWidget *> tabChain(QWidget *scope)
{
    QList<QWidget *> chain;
    // The walk ends on returning to the scope or at a null link; widgets outside the scope are
    // stepped through but not kept.
    for (QWidget *widget = scope->nextInFocusChain(); widget && widget != scope; widget = widget->nextInFocusChain()) {
        if (scope->isAncestorOf(widget) && takesTabFocus(widget, scope))
            chain.append(widget);
    }
    return chain;
}

// Takes text or a choice from the keyboard.
bool isInput(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget);
}

class EscapeDismisser : public QObject
{
public:
    EscapeDismisser(QWidget *dismissable, const QList<QWidget *> &keySources)
        : QObject(dismissable), _dismissable(dismissable)
    {
        for (QWidget *source : keySources)
            source->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const bool escape = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        // _dismissable is a QPointer, so once the target is deleted Escape passes through as if it
        // were hidden.
        if (!escape || !_dismissable || _dismissable->isHidden())
            return false;
        event->accept(); // an accepted override delivers the key press here instead of to a shortcut
        // Only the key press hides the target; the shortcut override that comes first just claims
        // the key.
        if (event->type() == QEvent::KeyPress)
            _dismissable->hide();
        return true;
    }

private:
    QPointer<QWidget> _dismissable;
};

} // namespace

QWidget *firstInput(QWidget *scope, const QWidget *excluded)
{
    for (QWidget *widget : tabChain(scope)) {
        if (isInput(widget) && !(excluded && (widget == excluded || excluded->isAncestorOf(widget))))
            return widget;
    }
    return nullptr;
}

bool moveFocusWithin(QWidget *scope, bool forward)
{
    const QList<QWidget *> chain = tabChain(scope);
    if (chain.isEmpty())
        return false;
    QWidget *focused = QApplication::focusWidget();
    // When the focus is outside the scope, the scope's last focused descendant is used; if that is
    // not in the chain, indexOf gives -1 and the focus goes to an end of the chain.
    if (!scope->isAncestorOf(focused))
        focused = scope->focusWidget();
    const qsizetype at = chain.indexOf(focused);
    qsizetype next = forward ? 0 : chain.size() - 1;
    if (at >= 0)
        next = (at + (forward ? 1 : chain.size() - 1)) % chain.size();
    chain.at(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void dismissOnEscape(QWidget *dismissable, const QList<QWidget *> &keySources)
{
    // The dismisser is parented to dismissable, so it lives as long as the widget it hides.
    new EscapeDismisser(dismissable, keySources);
}

} // namespace kinlark
