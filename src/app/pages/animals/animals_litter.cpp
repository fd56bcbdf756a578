// The litter entry of the Animals screen's "More options".
#include "pages/animals/animals.h"

#include "pages/litter/new_litter.h"

#include <QAction>
#include <QMenu>

namespace kinlark {

void Animals::_addLitterEntries()
{
    QAction *litter = _moreOptionsMenu->addAction(QStringLiteral("Add litter\u2026"));
    litter->setObjectName(QStringLiteral("addLitterAction"));
    connect(litter, &QAction::triggered, this, [this] { _openRegisterPage(new NewLitter(_services)); });
}

} // namespace kinlark
