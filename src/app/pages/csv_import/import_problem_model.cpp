/*
 * Shows import problems as a three-column table model with one row per problem. setProblems
 * replaces the whole list in one model reset. Both data and headerData map columns 0, 1 and 2 to
 * the line number, the outcome word and the reason.
 */
#include "pages/csv_import/import_problem_model.h"

namespace kinlark {

void ImportProblemModel::setProblems(std::vector<ImportProblem> problems)
{
    beginResetModel();
    _problems = std::move(problems);
    endResetModel();
}

int ImportProblemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_problems.size());
}

int ImportProblemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant ImportProblemModel::data(const QModelIndex &index, int role) const
{
    // Tooltip and display roles return the same cell text; every other role gets an empty value.
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const ImportProblem &problem = _problems[std::size_t(index.row())];
    switch (index.column()) {
    case 0:
        return QString::number(problem.line);
    case 1:
        return problem.skipped ? QStringLiteral("Skipped") : QStringLiteral("Warning");
    // Any column past 1 shows the reason, and columnCount limits the columns to 0 through 2.
    default:
        return problem.reason;
    }
}

QVariant ImportProblemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return QStringLiteral("Line");
    case 1:
        return QStringLiteral("Outcome");
    case 2:
        return QStringLiteral("Reason");
    }
    return {};
}

} // namespace kinlark
