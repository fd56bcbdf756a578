/*
 * Flattens a Family into the display rows of a list model: headings, litter lines, names and "and
 * N more" rows. setFamily stores the family and keeps pointers to each group of names inside the
 * stored copy, in row order: one group per litter, then full siblings, half siblings by the sire,
 * then by the dam. _rebuild regenerates every row from those groups and the per-group expanded
 * flags. Both setFamily and expand call it inside a model reset, so views drop all indexes at
 * once. A More row carries its group number so that expand knows which group to open.
 */
#include "pages/animal_form/family_list_model.h"

#include <QFont>

namespace kinlark {

// A litter with neither a date nor another parent and three offspring reads "Unknown date with
// unknown: 3"; the count is the size of the litter's offspring list.
QString litterLine(const Litter &litter)
{
    const QString date = litter.dateOfBirth ? litter.dateOfBirth->toString(QStringLiteral("MM/dd/yyyy"))
                                            : QStringLiteral("Unknown date");
    const QString other = litter.otherParent ? litter.otherParent->name : QStringLiteral("unknown");
    return date + QStringLiteral(" with ") + other + QStringLiteral(": ") + QString::number(litter.offspring.size());
}

FamilyListModel::FamilyListModel(QObject *parent) : QAbstractListModel(parent) {}

void FamilyListModel::setFamily(Family family)
{
    // The pointers taken below point into _family, so they are taken only after the move; pointers
    // into the argument would dangle once it goes out of scope.
    beginResetModel();
    _family = std::move(family);
    _groups.clear();
    for (const Litter &litter : _family.litters)
        _groups.push_back(&litter.offspring);
    _groups.push_back(&_family.fullSiblings);
    _groups.push_back(&_family.halfSiblingsBySire);
    _groups.push_back(&_family.halfSiblingsByDam);
    // A new family starts with every group collapsed.
    _expanded.assign(_groups.size(), false);
    _rebuild();
    endResetModel();
}

void FamilyListModel::_rebuild()
{
    _rows.clear();
    const auto heading = [this](const QString &caption, std::size_t count) {
        _rows.push_back({Kind::Heading, caption + QStringLiteral(" (%1)").arg(count)});
    };
    // The offspring heading counts _family.offspringCount, while each litter line counts its own
    // offspring list.
    heading(QStringLiteral("Offspring"), std::size_t(_family.offspringCount));
    // Group numbers must advance in the same order setFamily filled _groups, or names would land
    // under the wrong heading.
    int group = 0;
    for (const Litter &litter : _family.litters) {
        _rows.push_back({Kind::LitterLine, litterLine(litter)});
        _addGroup(group++);
    }
    heading(QStringLiteral("Full siblings"), _family.fullSiblings.size());
    _addGroup(group++);
    heading(QStringLiteral("Half siblings by the sire"), _family.halfSiblingsBySire.size());
    _addGroup(group++);
    heading(QStringLiteral("Half siblings by the dam"), _family.halfSiblingsByDam.size());
    _addGroup(group++);
}

void FamilyListModel::_addGroup(int group)
{
    const std::vector<Relative> &names = *_groups[std::size_t(group)];
    // With shownNames at 20, a group of 20 shows all of them and no More row, while 21 collapsed
    // names show 20 names and "and 1 more".
    const bool all = _expanded[std::size_t(group)] || names.size() <= std::size_t(shownNames);
    const std::size_t shown = all ? names.size() : std::size_t(shownNames);
    for (std::size_t i = 0; i < shown; ++i)
        _rows.push_back({Kind::Name, names[i].name, names[i].id});
    if (shown < names.size())
        _rows.push_back({Kind::More, QStringLiteral("and %1 more").arg(names.size() - shown), 0, group});
}

int FamilyListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant FamilyListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row &row = _rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.text;
    case Qt::FontRole:
        if (row.kind == Kind::Heading) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case KindRole:
        return int(row.kind);
    case AnimalIdRole:
        // Rows other than Name rows give an invalid QVariant rather than id 0.
        return row.kind == Kind::Name ? QVariant::fromValue(row.id) : QVariant();
    default:
        return {};
    }
}

Id FamilyListModel::animalId(int row) const
{
    // The row is not range-checked here, so the caller must pass an existing row; non-Name rows
    // give 0.
    return _rows[std::size_t(row)].kind == Kind::Name ? _rows[std::size_t(row)].id : 0;
}

void FamilyListModel::expand(int row)
{
    // Out-of-range rows, and rows other than More rows, are ignored.
    if (row < 0 || row >= rowCount() || kind(row) != Kind::More)
        return;
    beginResetModel();
    // The flag lasts until the next setFamily. After the rebuild the More row is replaced by the
    // remaining names, so a group of n names grows from 21 rows to n.
    _expanded[std::size_t(_rows[std::size_t(row)].group)] = true;
    _rebuild();
    endResetModel();
}

} // namespace kinlark
