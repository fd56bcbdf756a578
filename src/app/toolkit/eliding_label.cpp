/*
 * Paints the text itself on one line, elided on the right to the contents width; the ignored size
 * policy and the zero-width minimum hint let the layout give it any width.
 */
#include "toolkit/eliding_label.h"

#include <QPainter>

namespace kinlark {

ElidingLabel::ElidingLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setToolTip(text);
}

QSize ElidingLabel::minimumSizeHint() const
{
    // Zero width and one line's height, so the label never asks for room for its text.
    return QSize(0, fontMetrics().height());
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, int(alignment() | Qt::TextSingleLine), shown);
}

} // namespace kinlark
