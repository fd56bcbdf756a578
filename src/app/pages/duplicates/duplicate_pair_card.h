#pragma once

#include "services/duplicate_review.h"

#include <QFrame>

namespace kinlark {

// One probable duplicate pair side by side (name, sex, date of birth, sire, dam, breed, number of
// offspring) with "Merge…" and "Not the same". Every value is shown as plain text.
class DuplicatePairCard : public QFrame
{
    Q_OBJECT

public:
    explicit DuplicatePairCard(const DuplicateCandidate &pair, QWidget *parent = nullptr);

signals:
    void mergeRequested();
    void dismissRequested();
};

} // namespace kinlark
