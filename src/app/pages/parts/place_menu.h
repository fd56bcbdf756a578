#pragma once

#include <QFuture>
#include <QString>

class QWidget;

namespace kinlark {

enum class PlaceAnswer { None, Sire, Dam };

// Asks, in a menu named `menuName` under `anchor`, whether an animal of unknown sex takes the
// sire's or the dam's place ("As sire", "As dam"). The answer comes when the menu closes: None
// when it closed without a choice.
QFuture<PlaceAnswer> askParentPlace(QWidget *anchor, const QString &menuName);

} // namespace kinlark
