#pragma once

#include "breeding/pedigree_check.h"

#include <QAbstractListModel>

#include <vector>

namespace kinlark {

// The register check's findings, one row per animal: its name as the display text, its problems
// (one per line) under ProblemsRole, its id under IdRole. The accessible text reads both.
class PedigreeProblemModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { ProblemsRole = Qt::UserRole + 1, IdRole };

    explicit PedigreeProblemModel(QObject *parent = nullptr);

    void setProblems(std::vector<PedigreeProblem> problems);
    const PedigreeProblem &problemAt(int row) const { return _problems[std::size_t(row)]; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<PedigreeProblem> _problems;
};

} // namespace kinlark
