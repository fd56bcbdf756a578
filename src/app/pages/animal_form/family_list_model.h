#pragma once

#include "breeding/family.h"

#include <QAbstractListModel>

#include <vector>

namespace kinlark {

// The lines of an animal's Family section, one per row: "Offspring (N)", then for each litter
// "<MM/dd/yyyy> with <other parent>: N" and its names; "Full siblings (N)", "Half siblings by the
// sire (N)" and "Half siblings by the dam (N)", each with its names. A group of more than
// `shownNames` names shows the first of them and "and N more", which shows the rest when
// activated (expand()). Rows are made from the family at once and painted as they scroll into
// view, so a sire with thousands of offspring costs no widget per name.
class FamilyListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int shownNames = 20;

    enum class Kind { Heading, LitterLine, Name, More };
    enum Role { KindRole = Qt::UserRole, AnimalIdRole };

    explicit FamilyListModel(QObject *parent = nullptr);

    void setFamily(Family family);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    Kind kind(int row) const { return _rows[std::size_t(row)].kind; }
    // The animal a Name row stands for.
    Id animalId(int row) const;
    // Shows every name of the group whose "and N more" row is `row`.
    void expand(int row);

private:
    struct Row
    {
        Kind kind;
        QString text;
        // A Name row's animal; a More row's group.
        Id id = 0;
        int group = -1;
    };

    void _rebuild();
    void _addGroup(int group);

    Family _family;
    // Every group of names in the order shown, and whether it shows all of them.
    std::vector<const std::vector<Relative> *> _groups;
    std::vector<bool> _expanded;
    std::vector<Row> _rows;
};

// "04/23/2021 with Bella: 6" (or "with unknown").
QString litterLine(const Litter &litter);

} // namespace kinlark
