#include "pages/parts/place_menu.h"

#include "async/finish_once.h"

#include <QMenu>
#include <QTimer>

namespace kinlark {

QFuture<PlaceAnswer> askParentPlace(QWidget *anchor, const QString &menuName)
{
    auto *menu = new QMenu(anchor);
    menu->setObjectName(menuName);
    const FinishOnce<PlaceAnswer> answer(PlaceAnswer::None);
    QObject::connect(menu->addAction(QStringLiteral("As sire")), &QAction::triggered, menu,
                     [answer] { answer.finish(PlaceAnswer::Sire); });
    QObject::connect(menu->addAction(QStringLiteral("As dam")), &QAction::triggered, menu,
                     [answer] { answer.finish(PlaceAnswer::Dam); });
    // A chosen entry is triggered after the menu hides: that nothing was chosen is known a turn later.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [answer, menu] {
        QTimer::singleShot(0, menu, [answer, menu] {
            answer.finish(PlaceAnswer::None);
            menu->deleteLater();
        });
    });
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
    return answer.future();
}

} // namespace kinlark
