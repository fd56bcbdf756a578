#pragma once

#include "exchange/import_plan.h"

#include <QAbstractListModel>

#include <vector>

namespace kinlark {

// The parent names that match several animals or none, one row each with the animal picked for
// it, if any: "Line 12: sire "Twin": Twin (in the register, born 2017-03-04)".
class ParentQuestionModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using Picks = std::map<std::pair<std::size_t, ParentRole>, ParentCandidate>;
    using QAbstractListModel::QAbstractListModel;

    void setQuestions(std::vector<ParentQuestion> questions, const Picks &picks);
    const ParentQuestion &question(int row) const { return _questions[std::size_t(row)]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<ParentQuestion> _questions;
    Picks _picks;
};

} // namespace kinlark
