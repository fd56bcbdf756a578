/*
 * Keeps a fixed 56-pixel, shadowed tool button in its parent's lower right corner. The constructor
 * installs the button as an event filter on the parent. Each resize of the parent, or each child
 * added to it, moves the button back to that corner and raises it above its siblings.
 */
#include "toolkit/floating_action_button.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>

namespace kinlark {
namespace {

constexpr int buttonSize = 56;
constexpr int margin = 16;

} // namespace

FloatingActionButton::FloatingActionButton(const QIcon &icon, const QString &tooltip, QWidget *parent)
    : QToolButton(parent)
{
    // The style sheet selects the class, so a screen may give the button a name of its own.
    setObjectName(QStringLiteral("floatingActionButton"));
    setIcon(icon);
    setIconSize(QSize(24, 24));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFixedSize(buttonSize, buttonSize);
    setCursor(Qt::PointingHandCursor);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 70));
    setGraphicsEffect(shadow);
    if (parent) {
        parent->installEventFilter(this);
        placeInParent();
    }
}

bool FloatingActionButton::eventFilter(QObject *watched, QEvent *event)
{
    // ChildAdded as well as Resize: a sibling created later is stacked on top and would otherwise
    // cover the button.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        placeInParent();
    return QToolButton::eventFilter(watched, event);
}

void FloatingActionButton::placeInParent()
{
    const QWidget *parent = parentWidget();
    // For a 400×300 parent the button goes to (328, 228), that is 400 − 56 − 16 and 300 − 56 − 16.
    move(parent->width() - buttonSize - margin, parent->height() - buttonSize - margin);
    raise();
}

} // namespace kinlark
