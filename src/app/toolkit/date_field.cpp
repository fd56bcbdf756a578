/*
 * Shows a date in a read-only line edit wrapped in a LabeledInput with a trailing calendar button.
 * The date lives in _date; the edit's text only mirrors it. An event filter on the edit turns a
 * left press, Enter, Return or Space into clicked(), the same signal the button sends, and
 * swallows double-clicks.
 */
#include "toolkit/date_field.h"

#include "toolkit/focus_proxy_accessible.h"
#include "toolkit/icons.h"
#include "toolkit/labeled_input.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace kinlark {
namespace {

const QString emptyText = QStringLiteral("Click to select");

} // namespace

DateField::DateField(const QString &label, QWidget *parent)
    : QWidget(parent), _edit(new QLineEdit), _input(new LabeledInput(label, _edit, this))
{
    setAccessibleName(label);
    _edit->setObjectName(QStringLiteral("dateFieldInput"));
    _edit->setReadOnly(true);
    _edit->setPlaceholderText(emptyText);
    _edit->setCursor(Qt::PointingHandCursor);
    _edit->setContextMenuPolicy(Qt::NoContextMenu);
    _edit->installEventFilter(this);

    QToolButton *calendar =
        _input->addTrailingButton(materialIcon(QStringLiteral("calendar_today")), QStringLiteral("Select date"));
    calendar->setFocusPolicy(Qt::NoFocus); // the field itself takes the keyboard
    connect(calendar, &QToolButton::clicked, this, &DateField::clicked);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_input);
    // Focus given to the DateField goes to the edit, where the event filter sees the keys.
    setFocusProxy(_edit);
    FocusProxyAccessible::install();
}

void DateField::setDate(std::optional<QDate> date)
{
    // An invalid date counts as none: setDate(QDate()) clears the field.
    _date = date && date->isValid() ? date : std::nullopt;
    _edit->setText(_date ? _date->toString(QStringLiteral("MM/dd/yyyy")) : QString());
}

QString DateField::displayText() const
{
    // The placeholder is not the edit's text, so an empty field returns the prompt explicitly.
    return _date ? _edit->text() : emptyText;
}

bool DateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _edit)
        return QWidget::eventFilter(watched, event);
    // Consumed, so the edit never places a cursor or starts a selection. The focus is set here
    // because the edit no longer receives the press itself.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        _edit->setFocus(Qt::MouseFocusReason);
        emit clicked();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            emit clicked();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick)
        return true; // would select the text
    return QWidget::eventFilter(watched, event);
}

} // namespace kinlark
