#pragma once

#include "services/duplicate_review.h"
#include "toolkit/page.h"

#include <QCoroTask>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace kinlark {

class AppServices;
class ScreenOperation;

// The pairs of animals that are probably one, found off the UI thread, side by side. "Merge…"
// opens the chooser and merges as chosen (a refusal is told with its reason); "Not the same"
// hides the pair for the rest of the session. After a merge the pairs are found again. Its
// operations "findDuplicates" and "mergeAnimals" report their ends through finished().
class DuplicatesPage : public Page
{
    Q_OBJECT

public:
    explicit DuplicatesPage(AppServices &services, QWidget *parent = nullptr);
    ~DuplicatesPage() override;

    // The pairs on display, in order.
    const std::vector<DuplicateCandidate> &shownPairs() const { return _shownPairs; }

private:
    QCoro::Task<> _findDuplicates();
    QCoro::Task<> _mergePair(DuplicateCandidate pair);
    void _dismissPair(const DuplicateCandidate &pair);
    void showPairs();

    AppServices &_services;
    std::vector<DuplicateCandidate> _pairs;
    std::vector<DuplicateCandidate> _shownPairs;
    DuplicateCandidate _chosen;
    QLabel *_summary;
    QWidget *_cards;
    QVBoxLayout *_cardLayout;
    ScreenOperation *_finding;
    ScreenOperation *_merging;
};

} // namespace kinlark
