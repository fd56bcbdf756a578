/*
 * Scroll area that passes plain wheel events to QScrollArea and turns each Ctrl+wheel event into
 * one zoomStep, +1 or -1 by the sign of the vertical delta, however far the wheel turned;
 * Ctrl+wheel events are consumed even when that delta is zero, so they never scroll.
 */
#include "pages/pedigree_view/zoom_scroll_area.h"

#include <QWheelEvent>

namespace kinlark {

ZoomScrollArea::ZoomScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ZoomScrollArea::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        if (delta != 0)
            emit zoomStep(delta > 0 ? 1 : -1);
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

} // namespace kinlark
