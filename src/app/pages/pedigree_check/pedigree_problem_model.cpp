/*
 * Holds the check's problems in a vector and serves them as a flat list. Each row gives the name,
 * the problems joined for drawing, tooltip and accessibility, and the id. setProblems swaps in the
 * new vector inside a model reset.
 */
#include "pages/pedigree_check/pedigree_problem_model.h"

namespace kinlark {

PedigreeProblemModel::PedigreeProblemModel(QObject *parent) : QAbstractListModel(parent) {}

void PedigreeProblemModel::setProblems(std::vector<PedigreeProblem> problems)
{
    beginResetModel();
    _problems = std::move(problems);
    endResetModel();
}

int PedigreeProblemModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no index has children.
    return parent.isValid() ? 0 : int(_problems.size());
}

QVariant PedigreeProblemModel::data(const QModelIndex &index, int role) const
{
    // An invalid or child index gets an empty QVariant before the vector is indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PedigreeProblem &problem = _problems[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return problem.name;
    case ProblemsRole:
        return problem.problems.join(QLatin1Char('\n'));
    case IdRole:
        return QVariant::fromValue(qint64(problem.id));
    case Qt::AccessibleTextRole:
        // For example "Name: problem A; problem B", so screen readers hear the whole row on one
        // line.
        return problem.name + QStringLiteral(": ") + problem.problems.join(QStringLiteral("; "));
    case Qt::ToolTipRole:
        return problem.problems.join(QLatin1Char('\n'));
    default:
        return {};
    }
}

} // namespace kinlark
