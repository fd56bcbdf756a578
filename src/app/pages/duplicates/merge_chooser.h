#pragma once

#include "database/merge_store.h"
#include "services/duplicate_review.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class QButtonGroup;

namespace kinlark {

// Asks which value to keep for every value two animals differ in (name, sex, date of birth, sire,
// dam, breed, photo and each custom value), the first animal's by default; "Merge" accepts,
// "Cancel" rejects. The first animal is the one kept. Each value's pair of choices is a radio
// group whose buttons are named "first:<value>" and "second:<value>".
class MergeChooser : public QDialog
{
    Q_OBJECT

public:
    MergeChooser(const DuplicateCandidate &pair, std::vector<CustomValueChoice> customValues,
                 QWidget *parent = nullptr);
    ~MergeChooser() override;

    // The names of the values offered, in order.
    QStringList offeredValues() const;
    // The merge as chosen now.
    AnimalMerge merge() const;

private:
    struct Choice
    {
        QString label;
        QString firstText;
        QString secondText;
        // Gives the kept animal the second animal's value.
        std::function<void(Animal &kept)> takeSecond;
        QButtonGroup *group = nullptr;
    };

    void addAnimalChoices(const DuplicateSide &first, const DuplicateSide &second);
    bool secondChosen(const Choice &choice) const;

    Animal _first;
    Id _removed = 0;
    std::vector<Choice> _choices;
    std::vector<CustomValueChoice> _customValues;
    // For each custom value, its choice's index in _choices, or -1 when both animals agree.
    std::vector<int> _customChoice;
};

} // namespace kinlark
