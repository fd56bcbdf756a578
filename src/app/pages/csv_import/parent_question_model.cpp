/*
 * Lists the unresolved parent names of an import as one text line each. The answer comes from a
 * picks map keyed by record and parent role. setQuestions replaces the questions and the picks
 * together in one model reset.
 */
#include "pages/csv_import/parent_question_model.h"

namespace kinlark {

void ParentQuestionModel::setQuestions(std::vector<ParentQuestion> questions, const Picks &picks)
{
    beginResetModel();
    _questions = std::move(questions);
    _picks = picks;
    endResetModel();
}

int ParentQuestionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_questions.size());
}

QVariant ParentQuestionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    const ParentQuestion &question = _questions[std::size_t(index.row())];
    const auto pick = _picks.find({question.record, question.role});
    // A pick comes first. Without one, a question with 3 candidates reads "3 animals, left
    // unknown" and one with none reads "not found, left unknown".
    const QString answer = pick != _picks.end() ? pick->second.label
        : question.candidates.empty()           ? QStringLiteral("not found, left unknown")
                                      : QStringLiteral("%1 animals, left unknown").arg(question.candidates.size());
    return QStringLiteral("Line %1: %2 \"%3\": %4")
        .arg(question.line)
        .arg(question.role == ParentRole::sire ? QStringLiteral("sire") : QStringLiteral("dam"), question.text, answer);
}

} // namespace kinlark
