// The breeding entries of the Animals screen's "More options".
#include "pages/animals/animals.h"

#include "pages/pedigree_check/pedigree_check.h"
#include "pages/trial_mating/trial_mating.h"
#include "toolkit/navigator.h"
#include "toolkit/screen_operation.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace kinlark {

void Animals::_addBreedingEntries()
{
    // The separator sets the breeding entries apart from the entries added before them.
    _moreOptionsMenu->addSeparator();
    QAction *trialMating = _moreOptionsMenu->addAction(QStringLiteral("Trial mating\u2026"));
    trialMating->setObjectName(QStringLiteral("trialMatingAction"));
    // Each trigger builds a new page and hands it to _openRegisterPage, which either pushes it or
    // deletes it.
    connect(trialMating, &QAction::triggered, this, [this] { _openRegisterPage(new TrialMating(_services)); });
    QAction *check = _moreOptionsMenu->addAction(QStringLiteral("Check pedigrees"));
    check->setObjectName(QStringLiteral("checkPedigreesAction"));
    connect(check, &QAction::triggered, this, [this] { _openRegisterPage(new PedigreeCheck(_services)); });
}

QCoro::Task<> Animals::_openRegisterPage(Page *page)
{
    Navigator *navigator = Navigator::of(this);
    if (_formOpen || !navigator) {
        // A page that is not pushed is deleted here, so it does not linger as an unowned widget.
        delete page;
        co_return;
    }
    // _openDetails and _importCsv share this flag, so only one page is shown over the list at a
    // time.
    _formOpen = true;
    QPointer self(this);
    try {
        auto showing = navigator->push(page);
        co_await showing;
    } catch (...) {}
    // The screen may have been destroyed while the page was shown; members are touched only if it
    // still exists.
    if (!self)
        co_return;
    _formOpen = false;
    // Forms opened from the page may have changed animals.
    _fetching->rerun();
}

} // namespace kinlark
