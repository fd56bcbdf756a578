/*
 * Sort menu whose entries each carry a sort value in their action data; choosing an entry emits
 * entryChosen with that value. A proxy style draws the icon at the right end of the entry instead
 * of in the usual icon column. setActive gives the entry matching a value an up or down arrow
 * icon, and clears the icons of all the others.
 */
#include "pages/sort_menu.h"

#include "toolkit/icons.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace kinlark {

namespace {

// Half of this gap is left between the arrow and the entry's right edge. The whole gap is added to
// each entry's width.
constexpr int arrowGap = 16;

// Draws a menu entry's icon after its text, at the right end, instead of before it.
class TrailingIconStyle : public QProxyStyle
{
public:
    // The entry is first drawn with no icon and a zero icon width, so its text starts where the
    // icon column would be. The icon is then painted square at the right. Example: with a right
    // edge of 199 and a 16 px icon, it spans x 175 to 190, centred vertically.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element != CE_MenuItem || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem withoutIcon(*item);
        withoutIcon.icon = QIcon();
        withoutIcon.maxIconWidth = 0;
        QProxyStyle::drawControl(element, &withoutIcon, painter, widget);
        if (item->icon.isNull())
            return;
        const int size = pixelMetric(PM_SmallIconSize, option, widget);
        const QRect arrow(item->rect.right() - arrowGap / 2 - size, item->rect.center().y() - size / 2, size, size);
        item->icon.paint(painter, arrow);
    }

    // Every menu entry is widened by one icon plus the gap, even one without an icon, so the
    // menu's width stays the same as the arrow moves between entries.
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuItem)
            result.rwidth() += pixelMetric(PM_SmallIconSize, option, widget) + arrowGap;
        return result;
    }
};

} // namespace

SortMenu::SortMenu(QWidget *parent) : QMenu(parent)
{
    // The style gets the menu as its parent so it is deleted with the menu, because
    // QWidget::setStyle does not take ownership.
    auto *style = new TrailingIconStyle;
    style->setParent(this);
    setStyle(style);
    // The value in the action's data is emitted, not the visible text.
    connect(this, &QMenu::triggered, this, [this](QAction *action) { emit entryChosen(action->data().toString()); });
}

QAction *SortMenu::addEntry(const QString &text, const QString &value)
{
    QAction *action = addAction(text);
    action->setData(value);
    // Starts empty, as setActive leaves inactive entries.
    action->setProperty("sortArrow", QString());
    return action;
}

// A value matching no entry clears every arrow. Entries that share a value all become active
// together.
void SortMenu::setActive(const QString &value, bool ascending)
{
    for (QAction *action : actions()) {
        const bool active = action->data().toString() == value;
        const QString arrow = active ? (ascending ? QStringLiteral("up") : QStringLiteral("down")) : QString();
        action->setProperty("sortArrow", arrow);
        action->setIcon(active ? materialIcon(ascending ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward"))
                               : QIcon());
    }
}

} // namespace kinlark
