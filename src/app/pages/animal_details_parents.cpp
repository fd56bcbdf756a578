// The sire and dam lookups of the animal form.
#include "pages/animal_details.h"

#include "database/database_helper.h"
#include "pages/parent_lookup.h"

#include <QLineEdit>
#include <QPointer>

namespace kinlark {

ParentLookup *AnimalDetails::_buildSearchableDropdown(QLineEdit *input, const QString &label,
                                                      std::function<void(const Animal &)> onSelected,
                                                      std::function<void(QString)> search,
                                                      const std::vector<Animal> &results)
{
    auto *lookup = new ParentLookup(input, label);
    connect(lookup, &ParentLookup::textEdited, this, [search](const QString &text) { search(text); });
    connect(lookup, &ParentLookup::cleared, this, [search] { search(QString()); });
    connect(lookup, &ParentLookup::resultChosen, this, [onSelected, &results](int index) {
        if (index >= 0 && std::size_t(index) < results.size())
            onSelected(Animal(results[std::size_t(index)]));
    });
    return lookup;
}

QCoro::Task<> AnimalDetails::_searchSires(QString text)
{
    return _searchParents(Parent::Sire, std::move(text));
}

QCoro::Task<> AnimalDetails::_searchDams(QString text)
{
    return _searchParents(Parent::Dam, std::move(text));
}

// Every call supersedes the ones before it: an answer that arrives after a newer search or after
// the input was emptied is dropped, so an empty input never shows a list.
QCoro::Task<> AnimalDetails::_searchParents(Parent parent, QString text)
{
    const auto index = std::size_t(parent);
    std::vector<Animal> &results = parent == Parent::Sire ? _sireResults : _damResults;
    ParentLookup *lookup = parent == Parent::Sire ? _sireLookup : _damLookup;
    const int generation = ++_searchGeneration[index];

    if (text.isEmpty()) {
        results.clear();
        lookup->showResults(results);
        co_return;
    }

    QPointer self(this);
    try {
        const QString sex = parent == Parent::Sire ? QStringLiteral("m") : QStringLiteral("f");
        auto searching = DatabaseHelper::instance().searchAnimals(text, sex);
        const Rows rows = co_await searching;
        if (!self || generation != _searchGeneration[index])
            co_return;
        std::vector<Animal> found;
        found.reserve(rows.size());
        for (const Row &row : rows)
            found.push_back(Animal::fromMap(row));
        results = std::move(found);
        lookup->showResults(results);
    } catch (...) {
        // A failed search leaves the list as it was; the lookups show no messages.
    }
}

void AnimalDetails::_chooseParent(Parent parent, const Animal &animal)
{
    (parent == Parent::Sire ? _sireId : _damId) = animal.id;
    QLineEdit *input = parent == Parent::Sire ? _sireInput : _damInput;
    input->setText(animal.name);
    _searchParents(parent, QString());
}

QCoro::Task<> AnimalDetails::_loadInitialParentNames()
{
    QPointer self(this);
    try {
        if (_sireId && *_sireId > 0) {
            auto filling = _fillParentName(Parent::Sire, *_sireId);
            co_await filling;
            if (!self)
                co_return;
        }
        if (_damId && *_damId > 0) {
            auto filling = _fillParentName(Parent::Dam, *_damId);
            co_await filling;
        }
    } catch (...) {
        // A failure ends the loading silently; the remaining input stays empty.
    }
}

// Throws on failure so that _loadInitialParentNames stops there.
QCoro::Task<> AnimalDetails::_fillParentName(Parent parent, Id parentId)
{
    QPointer self(this);
    auto reading = DatabaseHelper::instance().queryById(parentId);
    const Rows rows = co_await reading;
    if (!self)
        co_return;
    for (const Row &row : rows) {
        const Value id = row.value(u"id");
        if (std::holds_alternative<std::int64_t>(id) && std::get<std::int64_t>(id) == parentId) {
            (parent == Parent::Sire ? _sireInput : _damInput)->setText(field::requiredText(row, u"name"));
            co_return;
        }
    }
}

} // namespace kinlark
