#pragma once

#include "exchange/import_plan.h"

#include <QAbstractTableModel>

#include <vector>

namespace kinlark {

// The lines an import skips or warns about, one row each: "Line", "Outcome" ("Skipped" or
// "Warning") and "Reason". Holds a copy of the plan's list; a new plan replaces it whole.
class ImportProblemModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setProblems(std::vector<ImportProblem> problems);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ImportProblem> _problems;
};

} // namespace kinlark
