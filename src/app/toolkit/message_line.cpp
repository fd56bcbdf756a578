/*
 * A plain-text label, hidden until it has something to show, that lists its messages one per line.
 * It raises an accessibility alert whenever a new non-empty list arrives.
 */
#include "toolkit/message_line.h"

#include <QAccessible>

namespace kinlark {

MessageLine::MessageLine(QWidget *parent) : QLabel(parent)
{
    setProperty("messageLine", true);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    hide();
}

void MessageLine::setMessages(const QStringList &messages)
{
    // A list equal to the current one returns early, so repeating the same messages alerts screen
    // readers only once.
    if (messages == _messages)
        return;
    _messages = messages;
    const QString text = messages.join(QLatin1Char('\n'));
    setText(text);
    setAccessibleName(text);
    setVisible(!messages.isEmpty());
    if (!messages.isEmpty() && QAccessible::isActive()) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

} // namespace kinlark
