#include "pages/animals/animal_list_model.h"

#include <algorithm>
#include <numeric>

namespace kinlark {

namespace {

using Position = std::uint32_t;

std::vector<Position> ranksOf(const std::vector<Position> &order)
{
    std::vector<Position> ranks(order.size());
    for (std::size_t rank = 0; rank < order.size(); ++rank)
        ranks[order[rank]] = Position(rank);
    return ranks;
}

// The first eight code units of a name as two numbers that compare as the units do (a shorter
// name is padded with zeros, which sort before any unit): most comparisons of a sort then need
// neither the names' memory nor a string comparison.
struct NameKey
{
    std::uint64_t high = 0, low = 0;
    AnimalListModel::Position position = 0;

    NameKey(std::u16string_view name, AnimalListModel::Position at) : position(at)
    {
        for (std::size_t unit = 0; unit < 8; ++unit) {
            const std::uint64_t value = unit < name.size() ? name[unit] : 0;
            (unit < 4 ? high : low) |= value << (16 * (3 - unit % 4));
        }
    }
};

} // namespace

void AnimalListModel::_sortByName(std::vector<Position> &order) const
{
    std::vector<NameKey> keys;
    keys.reserve(order.size());
    for (const Position position : order)
        keys.emplace_back(_lowerNames.at(position), position);
    std::sort(keys.begin(), keys.end(), [this](const NameKey &a, const NameKey &b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        return _lowerNames.at(a.position) < _lowerNames.at(b.position);
    });
    for (std::size_t rank = 0; rank < keys.size(); ++rank)
        order[rank] = keys[rank].position;
}

AnimalListModel::AnimalListModel(QObject *parent) : QAbstractListModel(parent) {}

void AnimalListModel::setAnimals(std::vector<Animal> animals)
{
    beginResetModel();
    _animals = std::move(animals);
    _lowerNames = LowerCaseNames();
    _lowerNames.reserve(_animals.size());
    for (const Animal &animal : _animals)
        _lowerNames.append(animal.name);
    _nameOrder.clear();
    _dateOrder.clear();
    _nameRank.clear();
    _dateRank.clear();
    _filteredAnimals = _filtered(_sortKey, _sortAscending);
    endResetModel();
}

void AnimalListModel::setFilterText(const QString &text)
{
    const QString lowerText = text.toLower();
    if (lowerText == _filterText)
        return;
    // Every name that holds the new text holds the old one it contains, so when the text grows
    // the rows on display, already in order, are the only candidates.
    const bool narrowing = lowerText.contains(_filterText);
    beginResetModel();
    _filterText = lowerText;
    _filteredAnimals = narrowing ? _narrowed() : _filtered(_sortKey, _sortAscending);
    endResetModel();
}

void AnimalListModel::sortBy(AnimalSortKey key, bool ascending)
{
    _sortKey = key;
    _sortAscending = ascending;
    _order(key);
    const std::vector<Position> &rank = key == AnimalSortKey::Name ? _nameRank : _dateRank;
    beginResetModel();
    if (ascending)
        std::sort(_filteredAnimals.begin(), _filteredAnimals.end(),
                  [&rank](Position a, Position b) { return rank[a] < rank[b]; });
    else
        std::sort(_filteredAnimals.begin(), _filteredAnimals.end(),
                  [&rank](Position a, Position b) { return rank[a] > rank[b]; });
    endResetModel();
}

// Walking the whole register in the key's order and keeping those that pass the filter gives
// the filtered rows already sorted.
std::vector<AnimalListModel::Position> AnimalListModel::_filtered(AnimalSortKey key, bool ascending)
{
    const std::vector<Position> &order = _order(key);
    std::vector<Position> shown = _filterText.isEmpty() ? order : _lowerNames.matching(order, unitsOf(_filterText));
    if (!ascending)
        std::reverse(shown.begin(), shown.end());
    return shown;
}

std::vector<AnimalListModel::Position> AnimalListModel::_narrowed() const
{
    return _lowerNames.matching(_filteredAnimals, unitsOf(_filterText));
}

const std::vector<AnimalListModel::Position> &AnimalListModel::_order(AnimalSortKey key)
{
    const bool byName = key == AnimalSortKey::Name;
    std::vector<Position> &order = byName ? _nameOrder : _dateOrder;
    if (order.size() == _animals.size())
        return order;
    order.resize(_animals.size());
    std::iota(order.begin(), order.end(), Position(0));
    if (byName) {
        _sortByName(order);
    } else {
        // The points in time as plain numbers, so the sort does not reach into every record.
        std::vector<std::pair<qint64, std::int64_t>> born;
        born.reserve(_animals.size());
        for (const Animal &animal : _animals)
            born.emplace_back(animal.dateOfBirth.date().toJulianDay(), animal.dateOfBirth.timeOfDay());
        std::sort(order.begin(), order.end(), [&born](Position a, Position b) { return born[a] < born[b]; });
    }
    (byName ? _nameRank : _dateRank) = ranksOf(order);
    return order;
}

// The view asks for an index of every row after each change; this answers without the base
// class's virtual calls of rowCount and columnCount.
QModelIndex AnimalListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || std::size_t(row) >= _filteredAnimals.size() || column != 0 || parent.isValid())
        return QModelIndex();
    return createIndex(row, column);
}

int AnimalListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_filteredAnimals.size());
}

QVariant AnimalListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Animal &animal = animalAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return animal.name;
    case Qt::AccessibleTextRole:
        return animal.name + QStringLiteral(", ") + animalRowSubtitle(animal);
    case SubtitleRole:
        return animalRowSubtitle(animal);
    case PhotoPathRole:
        return animal.photoPath.value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> AnimalListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(SubtitleRole, "subtitle");
    names.insert(PhotoPathRole, "photoPath");
    return names;
}

QString animalRowSubtitle(const Animal &animal)
{
    return sexWord(sexOfCode(animal.sex)) + QStringLiteral(", ")
        + animal.dateOfBirth.date().toString(QStringLiteral("MM-dd-yyyy"));
}

} // namespace kinlark
