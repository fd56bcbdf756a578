/*
 * Registers an accessibility factory that answers for LabeledInput and DateField with a
 * FocusProxyAccessible. That interface never reports itself as focused or focusable. It names the
 * focus proxy as its focus child while the proxy holds the focus, and otherwise falls back to the
 * widget's usual answer.
 */
#include "toolkit/focus_proxy_accessible.h"

#include "toolkit/date_field.h"
#include "toolkit/labeled_input.h"

namespace kinlark {

namespace {

QAccessibleInterface *focusProxyFactory(const QString &className, QObject *object)
{
    // Only for the class itself, not when Qt asks again under a base class's name.
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto *labeled = qobject_cast<LabeledInput *>(object))
        return new FocusProxyAccessible(labeled);
    if (auto *date = qobject_cast<DateField *>(object))
        return new FocusProxyAccessible(date);
    return nullptr;
}

} // namespace

FocusProxyAccessible::FocusProxyAccessible(QWidget *widget) : QAccessibleWidget(widget) {}

QAccessible::State FocusProxyAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.focused = false;
    state.focusable = false;
    return state;
}

QAccessibleInterface *FocusProxyAccessible::focusChild() const
{
    QWidget *input = widget()->focusProxy();
    if (input && input->hasFocus())
        return QAccessible::queryAccessibleInterface(input);
    return QAccessibleWidget::focusChild();
}

void FocusProxyAccessible::install()
{
    // A function-local static is initialised once per process, so every constructor may call this
    // but the factory is registered only on the first call.
    static const bool installed = (QAccessible::installFactory(focusProxyFactory), true);
    Q_UNUSED(installed);
}

} // namespace kinlark
