// The "Find duplicates" entry of the Animals screen's "More options".
#include "pages/animals/animals.h"

#include "pages/duplicates/duplicates_page.h"

#include <QAction>
#include <QMenu>

namespace kinlark {

void Animals::_addDuplicatesEntry()
{
    QAction *find = _moreOptionsMenu->addAction(QStringLiteral("Find duplicates"));
    find->setObjectName(QStringLiteral("findDuplicatesAction"));
    // The list is read again when the page closes, after whatever was merged there.
    connect(find, &QAction::triggered, this, [this] { _openRegisterPage(new DuplicatesPage(_services)); });
}

} // namespace kinlark
