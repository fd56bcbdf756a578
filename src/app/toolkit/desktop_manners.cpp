#include "toolkit/desktop_manners.h"

#include "toolkit/keyboard.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

namespace kinlark {
namespace {

constexpr int dropdownMinimumCharacters = 12;

// A control whose value the wheel would change.
bool isWheelSensitive(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || (qobject_cast<const QAbstractSlider *>(widget) && !qobject_cast<const QScrollBar *>(widget));
}

QAbstractScrollArea *enclosingScrollArea(QWidget *widget)
{
    for (QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(ancestor))
            return area;
        if (ancestor->isWindow())
            break;
    }
    return nullptr;
}

// Hands the wheel to the scroll area around `control`, as if the control were not there.
void scrollAround(QWidget *control, QWheelEvent *wheel)
{
    QAbstractScrollArea *area = enclosingScrollArea(control);
    if (!area) {
        wheel->ignore();
        return;
    }
    QWidget *viewport = area->viewport();
    const QPointF position = viewport->mapFromGlobal(wheel->globalPosition());
    QWheelEvent forwarded(position, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                          wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                          wheel->pointingDevice());
    QCoreApplication::sendEvent(viewport, &forwarded);
    wheel->setAccepted(forwarded.isAccepted());
}

// The tooltip text the widget would show at the event's position.
QString toolTipAt(QWidget *widget, const QHelpEvent *help)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(widget->parentWidget()); view && view->viewport() == widget)
        return view->indexAt(help->pos()).data(Qt::ToolTipRole).toString();
    return widget->toolTip();
}

void polish(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget); label && label->textFormat() == Qt::AutoText)
        label->setTextFormat(Qt::PlainText);
    // A dropdown is as wide as its layout gives it, not as its longest entry: a long option name
    // is elided instead of pushing the form wider than the window.
    if (auto *combo = qobject_cast<QComboBox *>(widget);
        combo && combo->sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(dropdownMinimumCharacters);
    }
    // The wheel must not move the keyboard focus into a control it may not change.
    if (isWheelSensitive(widget) && widget->focusPolicy() == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
}

} // namespace

void DesktopManners::install(QApplication &application)
{
    if (application.findChild<DesktopManners *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application.installEventFilter(new DesktopManners(&application));
}

bool DesktopManners::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        if (auto *widget = qobject_cast<QWidget *>(watched))
            polish(widget);
        break;
    case QEvent::Show:
        // A dialog that chose no focus of its own opens with the focus in its first input.
        if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow() && !dialog->focusWidget()) {
            if (QWidget *input = firstInput(dialog))
                input->setFocus(Qt::OtherFocusReason);
        }
        break;
    case QEvent::Wheel:
        if (auto *widget = qobject_cast<QWidget *>(watched);
            widget && isWheelSensitive(widget) && !widget->hasFocus()) {
            scrollAround(widget, static_cast<QWheelEvent *>(event));
            return true;
        }
        break;
    case QEvent::ToolTip:
        if (auto *widget = qobject_cast<QWidget *>(watched)) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QString text = toolTipAt(widget, help);
            if (Qt::mightBeRichText(text)) {
                QToolTip::showText(help->globalPos(), literalToolTip(text), widget);
                return true;
            }
        }
        break;
    case QEvent::ShortcutOverride:
        // Accepting the override delivers Escape as a key press, which the open pop-up handles.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && QApplication::activePopupWidget()) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QString literalToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace kinlark
