/*
 * Gives a sort menu's entries a trailing arrow and a spoken sort direction. Each SortMenu owns a
 * TrailingIconStyle, which draws an entry without its icon, paints the icon at the right end, and
 * widens every entry to make room. setActive writes each action's "sortArrow" property and icon,
 * and raises an accessibility event when an arrow changes. The accessibility factory, installed by
 * the first SortMenu built, answers for actions whose parent is a SortMenu with an interface that
 * reads that property through sortDirectionDescription.
 */
#include "pages/animals/sort_menu.h"

#include "toolkit/icons.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace kinlark {

namespace {

// Width added to every entry on top of the icon; half of it stays free between the arrow and the
// entry's right edge. With a 16 px icon, each entry grows by 32 px and the arrow ends 8 px from
// the right.
constexpr int arrowGap = 16;

// Draws a menu entry's icon after its text, at the right end, instead of before it.
class TrailingIconStyle : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element != CE_MenuItem || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The base style draws the text from a copy that has no icon and sets no icon column
        // aside, so nothing is left empty before the text.
        QStyleOptionMenuItem withoutIcon(*item);
        withoutIcon.icon = QIcon();
        withoutIcon.maxIconWidth = 0;
        QProxyStyle::drawControl(element, &withoutIcon, painter, widget);
        if (item->icon.isNull())
            return;
        const int size = pixelMetric(PM_SmallIconSize, option, widget);
        // Example: an entry whose rect ends at x 200, with a 16 px icon, gets the arrow at x 176
        // to 191, centred on the entry's height.
        const QRect arrow(item->rect.right() - arrowGap / 2 - size, item->rect.center().y() - size / 2, size, size);
        item->icon.paint(painter, arrow);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        // Every entry is widened, arrow or not, so the menu keeps its width when the arrow moves
        // to another entry.
        if (type == CT_MenuItem)
            result.rwidth() += pixelMetric(PM_SmallIconSize, option, widget) + arrowGap;
        return result;
    }
};

// The accessible side of an entry: its text as name and its sort direction as description, since
// the arrow is only painted.
class SortEntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // Both pointers are guarded, so once the menu or the action is gone the interface reports
    // itself invalid and answers empty.
    SortEntryAccessible(QMenu *menu, QAction *action) : _menu(menu), _action(action) {}

    bool isValid() const override { return _menu && _action; }
    QObject *object() const override { return _action; }
    QWindow *window() const override { return _menu ? _menu->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(_menu); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        // Each '&' is dropped from the name, so mnemonic markers are not read out.
        if (kind == QAccessible::Name)
            return _action->text().remove(QLatin1Char('&'));
        if (kind == QAccessible::Description)
            return sortDirectionDescription(_action->property("sortArrow").toString());
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = _menu->actionGeometry(_action);
        return QRect(_menu->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.focused = isValid() && _menu->activeAction() == _action;
        state.disabled = isValid() && !_action->isEnabled();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid())
            _action->trigger();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QMenu> _menu;
    QPointer<QAction> _action;
};

// Returns null for everything but a QAction whose parent is a SortMenu.
QAccessibleInterface *sortEntryAccessibleFactory(const QString &className, QObject *object)
{
    auto *action = qobject_cast<QAction *>(object);
    if (className != QLatin1String("QAction") || !action)
        return nullptr;
    auto *menu = qobject_cast<SortMenu *>(action->parent());
    return menu ? new SortEntryAccessible(menu, action) : nullptr;
}

} // namespace

QString sortDirectionDescription(const QString &sortArrow)
{
    if (sortArrow == QLatin1String("up"))
        return QStringLiteral("ascending");
    if (sortArrow == QLatin1String("down"))
        return QStringLiteral("descending");
    return {};
}

SortMenu::SortMenu(QWidget *parent) : QMenu(parent)
{
    auto *style = new TrailingIconStyle;
    style->setParent(this);
    setStyle(style);
    // The comma expression installs the factory during the static's one-time initialisation, so
    // only the first SortMenu built installs it.
    static const bool factoryInstalled = (QAccessible::installFactory(sortEntryAccessibleFactory), true);
    Q_UNUSED(factoryInstalled);
    connect(this, &QMenu::triggered, this, [this](QAction *action) { emit entryChosen(action->data().toString()); });
}

QAction *SortMenu::addEntry(const QString &text, const QString &value)
{
    QAction *action = addAction(text);
    action->setData(value);
    // A new entry starts with no arrow, so its accessible description is empty.
    action->setProperty("sortArrow", QString());
    return action;
}

void SortMenu::setActive(const QString &value, bool ascending)
{
    for (QAction *action : actions()) {
        const bool active = action->data().toString() == value;
        // Every action is compared by its data: matching ones get "up" or "down", all others "",
        // so a value that matches no entry clears every arrow.
        const QString arrow = active ? (ascending ? QStringLiteral("up") : QStringLiteral("down")) : QString();
        const bool changed = action->property("sortArrow").toString() != arrow;
        action->setProperty("sortArrow", arrow);
        // Sent only on a real change: calling setActive again with the same key and direction
        // announces nothing.
        if (changed) {
            QAccessibleEvent event(action, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
        action->setIcon(
            active ? materialIcon(ascending ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward"))
                   : QIcon());
    }
}

} // namespace kinlark
