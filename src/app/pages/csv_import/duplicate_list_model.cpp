/*
 * Keeps the list of duplicate import lines as a checkable Qt list model, where checking a row puts
 * that line's record into the included set. setDuplicates resets the model and keeps marks only
 * for records still listed. setData adds or removes one record and then emits includedChanged.
 */
#include "pages/csv_import/duplicate_list_model.h"

namespace kinlark {

void DuplicateListModel::setDuplicates(std::vector<DuplicateRecord> duplicates)
{
    beginResetModel();
    _duplicates = std::move(duplicates);
    // Only records in the new list keep their mark. If record 5 was checked and comes back, it
    // stays checked; a record that is gone is forgotten, so included() names only shown records.
    std::set<std::size_t> stillThere;
    for (const DuplicateRecord &duplicate : _duplicates) {
        if (_included.count(duplicate.record))
            stillThere.insert(duplicate.record);
    }
    _included = std::move(stillThere);
    endResetModel();
}

int DuplicateListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_duplicates.size());
}

QVariant DuplicateListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const DuplicateRecord &duplicate = _duplicates[std::size_t(index.row())];
    if (role == Qt::DisplayRole)
        return QStringLiteral("Line %1: %2 (import anyway)").arg(duplicate.line).arg(duplicate.name);
    if (role == Qt::CheckStateRole)
        return _included.count(duplicate.record) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool DuplicateListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::CheckStateRole)
        return false;
    const std::size_t record = _duplicates[std::size_t(index.row())].record;
    // Any state other than Checked, including PartiallyChecked, removes the record from the set.
    if (value.toInt() == Qt::Checked)
        _included.insert(record);
    else
        _included.erase(record);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit includedChanged();
    return true;
}

Qt::ItemFlags DuplicateListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return QAbstractListModel::flags(index);
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

} // namespace kinlark
