// The breed of the animal form and its custom field values.
#include "pages/animal_form/animal_details.h"

#include "services/app_services.h"

#include "database/animal_store.h"
#include "pages/animal_form/custom_field_inputs.h"
#include "pages/parts/birth_date_and_breed.h"

#include <QComboBox>
#include <QPointer>

#include <algorithm>

namespace kinlark {

QCoro::Task<> AnimalDetails::_loadBreeds()
{
    QPointer self(this);
    auto reading = _services.animalStore().breeds();
    std::vector<Breed> breeds = co_await reading;
    if (!self)
        co_return;
    _breeds = std::move(breeds);
    _refreshBreedDropdown();
    if (_selectedBreedId) {
        auto loadingFields = _loadCustomFields();
        co_await loadingFields;
    }
}

// "No Breed" and every breed; the entry shown is the chosen breed when it is among them.
void AnimalDetails::_refreshBreedDropdown()
{
    fillBreedDropdown(_breedDropdown, _breeds, _selectedBreedId);
}

void AnimalDetails::_onBreedChosen(int index)
{
    const QVariant value = _breedDropdown->itemData(index);
    _changeBreed(value.isValid() ? OptionalId(value.value<Id>()) : std::nullopt);
}

// Picking the entry already chosen changes nothing. Any other pick empties the custom field inputs
// at once (so a save before the new breed's fields arrive writes none of the old ones) and loads
// the new breed's; the stored values go only with the next write of the record. "No Breed" picked
// while it stands for a breed that no longer exists clears that breed.
QCoro::Task<> AnimalDetails::_changeBreed(OptionalId breedId)
{
    if (breedId == _selectedBreedId)
        co_return;
    _selectedBreedId = breedId;
    _customFieldInputs->clear();
    auto loading = _loadCustomFields();
    co_await loading;
}

bool AnimalDetails::_breedChangePending() const
{
    return _animalId && _selectedBreedId != _storedBreedId;
}

QCoro::Task<> AnimalDetails::_loadCustomFields()
{
    const OptionalId animalId = _breedChangePending() ? std::nullopt : _animalId;
    return _customFieldInputs->load(_selectedBreedId, animalId);
}

} // namespace kinlark
