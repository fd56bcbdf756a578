/*
 * Scrolls the nearest enclosing QScrollArea so that a widget is shown with a 16-pixel vertical
 * margin, and keeps doing so while layout moves or resizes the widget or the area's content.
 * scrollIntoView() attaches a ScrollRequest as a named child of the widget. The request filters
 * events from both the widget and the content and applies the scroll again on move, resize and
 * show. It deletes itself when either one hides or when the user works the vertical scroll bar.
 */
#include "toolkit/scroll_into_view.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace kinlark {
namespace {

constexpr int margin = 16;
// The name lets scrollIntoView() find an older request and replace it.
const auto requestName = QStringLiteral("scrollIntoViewRequest");

QScrollArea *enclosingScrollArea(QWidget *widget)
{
    for (QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(ancestor))
            return area;
    }
    return nullptr;
}

// Follows the widget and the area's content through the layout passes that place them, until the
// widget is hidden or the user scrolls.
class ScrollRequest : public QObject
{
public:
    ScrollRequest(QWidget *widget, QScrollArea *area) : QObject(widget), _widget(widget), _area(area)
    {
        setObjectName(requestName);
        widget->installEventFilter(this);
        area->widget()->installEventFilter(this);
        // actionTriggered comes from the user working the bar, so scrolling by hand ends the
        // request.
        connect(area->verticalScrollBar(), &QScrollBar::actionTriggered, this, &QObject::deleteLater);
        apply();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            apply();
            break;
        case QEvent::Hide:
            deleteLater();
            break;
        default:
            break;
        }
        // Events are only observed, never consumed.
        return false;
    }

private:
    void apply()
    {
        // Skips the scroll while the widget, the area or its content is gone, or while the widget
        // is not shown within the content.
        if (!_widget || !_area || !_area->widget() || !_widget->isVisibleTo(_area->widget()))
            return;
        // A horizontal margin of 0 and a vertical margin of 16.
        _area->ensureWidgetVisible(_widget, 0, margin);
    }

    QPointer<QWidget> _widget;
    QPointer<QScrollArea> _area;
};

} // namespace

void scrollIntoView(QWidget *widget)
{
    // A null widget, or one outside any scroll area with content, is left alone.
    QScrollArea *area = widget ? enclosingScrollArea(widget) : nullptr;
    if (!area || !area->widget())
        return;
    // One request per widget: the newest replaces an older one.
    delete widget->findChild<QObject *>(requestName, Qt::FindDirectChildrenOnly);
    // The widget is the request's parent, so the request goes away with it.
    new ScrollRequest(widget, area);
}

} // namespace kinlark
