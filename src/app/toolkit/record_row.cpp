/*
 * Builds a focusable frame with an eliding title and an optional subtitle stacked on the left and
 * trailing tool buttons appended on the right. A style sheet keyed on the object name draws a
 * card's outline or a row's highlight on hover and focus. Mouse press and release are tracked so
 * that clicked() fires only for a left button pressed and then released inside the frame. Enter,
 * Return and Space fire it from the keyboard.
 */
#include "toolkit/record_row.h"

#include "toolkit/eliding_label.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace kinlark {

RecordRow::RecordRow(const QString &title, const QString &subtitle, Look look, QWidget *parent)
    : QFrame(parent),
      _title(new ElidingLabel(title, this)),
      _subtitle(new ElidingLabel(subtitle, this)),
      _layout(new QHBoxLayout(this))
{
    // The object name selects which of the style rules set below apply to this frame.
    setObjectName(look == Look::Card ? QStringLiteral("recordCard") : QStringLiteral("recordRow"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The title and subtitle become the accessible name and description, so a screen reader reads
    // the row as one item.
    setAccessibleName(title);
    setAccessibleDescription(subtitle);

    QFont titleFont = _title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.1);
    _title->setFont(titleFont);
    _title->setObjectName(QStringLiteral("rowTitle"));
    _subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    // An empty subtitle is hidden, leaving the title alone in the row.
    _subtitle->setVisible(!subtitle.isEmpty());
    _subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().onSurfaceVariant.name()));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    _layout->setContentsMargins(16, 8, 8, 8);
    // Stretch 1 on the texts pushes the trailing buttons to the right end.
    _layout->addLayout(texts, 1);

    // The palette colours are read once, here, and written into the style sheet.
    const QString highlight = palette().color(QPalette::Highlight).name();
    if (look == Look::Card) {
        setStyleSheet(QStringLiteral("#recordCard { border: 1px solid %1; border-radius: 12px; }"
                                     "#recordCard:hover, #recordCard:focus { border-color: %2; }")
                          .arg(palette().color(QPalette::Mid).name(), highlight));
    } else {
        setStyleSheet(QStringLiteral("#recordRow { border-radius: 4px; }"
                                     "#recordRow:hover, #recordRow:focus { background: %1; }")
                          .arg(palette().color(QPalette::AlternateBase).name()));
    }
}

QString RecordRow::title() const
{
    return _title->text();
}

QString RecordRow::subtitle() const
{
    return _subtitle->text();
}

QToolButton *RecordRow::addTrailingButton(const QIcon &icon, const QString &tooltip)
{
    auto *button = new QToolButton(this);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    // The arrow cursor sets the button apart from the row's pointing hand; a click on the button
    // is handled by the button and does not become the row's click.
    button->setCursor(Qt::ArrowCursor);
    _layout->addWidget(button);
    return button;
}

void RecordRow::mousePressEvent(QMouseEvent *event)
{
    // A press with any other button clears the flag, so the release that follows cannot count as a
    // click.
    _pressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void RecordRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A left press inside followed by a drag out and a release outside fails rect().contains(), so
    // no click is emitted.
    const bool click = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    _pressed = false;
    // A click is not passed on to QFrame; every other release is.
    if (click)
        emit clicked();
    else
        QFrame::mouseReleaseEvent(event);
}

void RecordRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit clicked();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

} // namespace kinlark
