/*
 * Runs the duplicate search as a screen operation and keeps every pair found in _pairs. showPairs
 * rebuilds one card for each pair that has not been dismissed. A card's merge button stores its
 * pair in _chosen and starts the merge operation, which reads custom values, asks a MergeChooser,
 * merges and then reruns the search. A card's dismiss records the pair in the shared dismissed set
 * and redraws the cards. Each coroutine holds a QPointer to the page and stops after an await if
 * the page is gone.
 */
#include "pages/duplicates/duplicates_page.h"

#include "pages/duplicates/duplicate_pair_card.h"
#include "pages/duplicates/merge_chooser.h"
#include "services/app_services.h"
#include "services/data_care.h"
#include "toolkit/brief_message.h"
#include "toolkit/dialogs.h"
#include "toolkit/screen_operation.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kinlark {

// The merge operation's lambda reads _chosen when the operation runs, not when it is built, so the
// pair stored last is the one merged.
DuplicatesPage::DuplicatesPage(AppServices &services, QWidget *parent)
    : Page(parent),
      _services(services),
      _summary(new QLabel(this)),
      _finding(new ScreenOperation(this, QStringLiteral("Error finding duplicates: "),
                                   [this] { return _findDuplicates(); })),
      _merging(
          new ScreenOperation(this, QStringLiteral("Error merging animals: "), [this] { return _mergePair(_chosen); }))
{
    setObjectName(QStringLiteral("duplicatesPage"));
    setTitle(QStringLiteral("Find Duplicates"));
    _finding->setObjectName(QStringLiteral("findDuplicates"));
    _merging->setObjectName(QStringLiteral("mergeAnimals"));

    _summary->setObjectName(QStringLiteral("duplicatesSummary"));
    _summary->setTextFormat(Qt::PlainText);
    _summary->setWordWrap(true);
    _summary->setContentsMargins(16, 8, 16, 8);
    _summary->setText(QStringLiteral("Looking for duplicates\u2026"));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("duplicateList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _cards = new QWidget;
    _cardLayout = new QVBoxLayout(_cards);
    _cardLayout->setContentsMargins(16, 8, 16, 16);
    _cardLayout->setSpacing(12);
    // The trailing stretch keeps the cards at the top. showPairs keeps it as the last item and
    // inserts cards before it.
    _cardLayout->addStretch();
    scroll->setWidget(_cards);

    bodyLayout()->addWidget(_summary);
    bodyLayout()->addWidget(scroll, 1);
    _finding->startSoon();
}

DuplicatesPage::~DuplicatesPage() = default;

QCoro::Task<> DuplicatesPage::_findDuplicates()
{
    QPointer self(this);
    auto finding = findDuplicateCandidates(_services.databaseHelper(), _services.animalChanges());
    std::vector<DuplicateCandidate> pairs = co_await finding;
    // The page may be destroyed while the search runs; in that case no member is touched.
    if (!self)
        co_return;
    _pairs = std::move(pairs);
    showPairs();
}

void DuplicatesPage::showPairs()
{
    const DismissedDuplicates &dismissed = _services.dismissedDuplicates();
    _shownPairs.clear();
    for (const DuplicateCandidate &pair : _pairs) {
        // An animal without an id is passed as 0 in the dismissed lookup, and _dismissPair uses
        // the same fallback.
        if (!dismissed.isDismissed(pair.first.animal.id.value_or(0), pair.second.animal.id.value_or(0)))
            _shownPairs.push_back(pair);
    }
    // Removes every item except the last one, which is the stretch. The widget and then its layout
    // item are deleted, so both are freed.
    while (_cardLayout->count() > 1) {
        QLayoutItem *item = _cardLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (const DuplicateCandidate &pair : _shownPairs) {
        auto *card = new DuplicatePairCard(pair, _cards);
        // The pair is captured by value, so the lambda still holds it after _shownPairs is cleared
        // and rebuilt.
        connect(card, &DuplicatePairCard::mergeRequested, this, [this, pair] {
            _chosen = pair;
            _merging->start();
        });
        connect(card, &DuplicatePairCard::dismissRequested, this, [this, pair] { _dismissPair(pair); });
        // count() - 1 places each card just before the stretch, so the cards keep the order of
        // _shownPairs.
        _cardLayout->insertWidget(_cardLayout->count() - 1, card);
    }
    const auto count = _shownPairs.size();
    _summary->setText(count == 0       ? QStringLiteral("No duplicates found.")
                          : count == 1 ? QStringLiteral("1 pair of animals may be the same animal.")
                                       : QStringLiteral("%1 pairs of animals may be the same animal.").arg(count));
}

void DuplicatesPage::_dismissPair(const DuplicateCandidate &pair)
{
    // Both ids fall back to 0 when missing, matching the isDismissed lookup in showPairs.
    _services.dismissedDuplicates().dismiss(pair.first.animal.id.value_or(0), pair.second.animal.id.value_or(0));
    // Queued: the card whose button was pressed is still inside its click.
    QMetaObject::invokeMethod(this, &DuplicatesPage::showPairs, Qt::QueuedConnection);
}

QCoro::Task<> DuplicatesPage::_mergePair(DuplicateCandidate pair)
{
    QPointer self(this);
    auto reading = customValueChoices(_services.databaseHelper(), _services.animalChanges(), pair.first.animal,
                                      pair.second.animal);
    std::vector<CustomValueChoice> customValues = co_await reading;
    if (!self)
        co_return;
    // A QPointer is used because the dialog, a child of the page, can be destroyed while it is
    // awaited.
    QPointer<MergeChooser> chooser = new MergeChooser(pair, std::move(customValues), this);
    auto choosing = execAsync(chooser);
    const int answer = co_await choosing;
    if (!self || !chooser)
        co_return;
    // The merge is read before deleteLater, which keeps the dialog alive until control returns to
    // the event loop.
    AnimalMerge merge = chooser->merge();
    chooser->deleteLater();
    // A cancelled chooser ends here, after its choices were read and the dialog scheduled for
    // deletion.
    if (answer != QDialog::Accepted)
        co_return;
    auto merging = mergeAnimals(_services.databaseHelper(), _services.animalChanges(), std::move(merge));
    try {
        co_await merging;
    } catch (const MergeRefused &refusal) {
        if (self)
            showBriefMessage(this, QStringLiteral("Merge refused: ") + errorText(refusal));
        co_return;
    }
    if (!self)
        co_return;
    showBriefMessage(this, QStringLiteral("Animals merged"));
    // The search runs again so that the merged pair, whose second animal was removed, leaves the
    // list.
    _finding->rerun();
}

} // namespace kinlark
