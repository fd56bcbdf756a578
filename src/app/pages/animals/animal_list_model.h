#pragma once

#include "database/models/animal.h"
#include "pages/animals/lower_case_names.h"

#include <QAbstractListModel>

#include <cstdint>
#include <vector>

namespace kinlark {

enum class AnimalSortKey { Name, DateOfBirth };

// The animals of the register and the rows on display: those whose lower-cased name contains the
// lower-cased filter text, in the chosen order. Names compare lower-cased by UTF-16 code unit,
// dates of birth as points in time; equal keys have no defined order.
//
// The lower-cased names and the sort orders of the whole register are worked out once per load,
// so a change of the filter only walks them (no sorting per keystroke) and a change of the order
// sorts row numbers. A filter text that contains the previous one only narrows the rows shown.
class AnimalListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { SubtitleRole = Qt::UserRole + 1, PhotoPathRole };

    explicit AnimalListModel(QObject *parent = nullptr);

    // Replaces every animal and shows them filtered and sorted as before.
    void setAnimals(std::vector<Animal> animals);
    // Shows the animals that pass `text`, in the current order.
    void setFilterText(const QString &text);
    // Sorts the rows on display in their current state; the filter is not applied again.
    void sortBy(AnimalSortKey key, bool ascending);

    const std::vector<Animal> &animals() const { return _animals; }
    const Animal &animalAt(int row) const { return _animals[_filteredAnimals[std::size_t(row)]]; }

    QModelIndex index(int row, int column = 0, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    using Position = std::uint32_t;

private:
    const std::vector<Position> &_order(AnimalSortKey key);
    void _sortByName(std::vector<Position> &order) const;
    std::vector<Position> _filtered(AnimalSortKey key, bool ascending);
    std::vector<Position> _narrowed() const;

    std::vector<Animal> _animals;
    // Lower-cased names, by the animals' positions.
    LowerCaseNames _lowerNames;
    // The animals' positions in ascending order of each key, and each animal's rank in that order;
    // worked out on first use after a load.
    std::vector<Position> _nameOrder, _dateOrder;
    std::vector<Position> _nameRank, _dateRank;
    // The rows on display: positions in _animals.
    std::vector<Position> _filteredAnimals;

    // The lower-cased filter text the rows on display passed.
    QString _filterText;
    AnimalSortKey _sortKey = AnimalSortKey::Name;
    bool _sortAscending = true;
};

// "Female, 04-09-2021": the sex word and the date of birth of a list row.
QString animalRowSubtitle(const Animal &animal);

} // namespace kinlark
