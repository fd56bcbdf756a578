#pragma once

#include "exchange/import_plan.h"

#include <QAbstractListModel>

#include <set>
#include <vector>

namespace kinlark {

// The lines whose animal the register has already, each with a check box: checked, it is
// imported all the same. Emits includedChanged() when the user checks or unchecks one.
class DuplicateListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Keeps the check marks the user set for records that are still duplicates.
    void setDuplicates(std::vector<DuplicateRecord> duplicates);
    const std::set<std::size_t> &included() const { return _included; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void includedChanged();

private:
    std::vector<DuplicateRecord> _duplicates;
    std::set<std::size_t> _included;
};

} // namespace kinlark
