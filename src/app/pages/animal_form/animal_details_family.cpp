// The Family section of the animal form, the relatives' forms it opens and the litters it starts.
#include "pages/animal_form/animal_details.h"

#include "database/register_store.h"
#include "pages/animal_form/family_section.h"
#include "pages/litter/new_litter.h"
#include "services/app_services.h"
#include "toolkit/navigator.h"
#include "toolkit/screen_operation.h"

#include <QPointer>
#include <QPushButton>

#include <stdexcept>

namespace kinlark {

QWidget *AnimalDetails::_buildFamilySection()
{
    _openRelativeOperation = _addOperation(QStringLiteral("openRelative"), QStringLiteral("Error opening animal: "),
                                           &AnimalDetails::_openRelative);
    _openLitterOperation = _addOperation(QStringLiteral("openNewLitter"), QStringLiteral("Error opening litter: "),
                                         &AnimalDetails::_openNewLitter);
    _familySection = new FamilySection(_services.breedingFigures(), *_animalId);
    connect(_familySection, &FamilySection::animalChosen, this, [this](Id id) {
        // One relative's form at a time: a second choice while one opens is ignored.
        if (_openRelativeOperation->isRunning())
            return;
        _relativeToOpen = id;
        _openRelativeOperation->start();
    });
    connect(_familySection, &FamilySection::addLitterRequested, _openLitterOperation, &ScreenOperation::start);
    return _familySection;
}

// The relative is read as stored now, so its form shows what was written since the family was read.
QCoro::Task<> AnimalDetails::_openRelative()
{
    QPointer self(this);
    const Id id = _relativeToOpen;
    auto reading = RegisterStore(_services.databaseHelper()).animal(id);
    std::optional<Animal> relative = co_await reading;
    if (!self)
        co_return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    if (!relative)
        throw std::runtime_error("the animal is no longer in the register");
    auto showing = navigator->push(new AnimalDetails(_services, std::move(*relative)));
    co_await showing;
}

QCoro::Task<> AnimalDetails::_openNewLitter()
{
    if (!_animalId)
        co_return;
    QPointer self(this);
    const LitterParent animal{*_animalId, _name, _selectedBreedId};
    auto asking = _placeOfThisAnimal(_familySection->addLitterButton(), QStringLiteral("litterPlaceMenu"));
    const PlaceAnswer place = co_await asking;
    if (!self)
        co_return;
    Navigator *navigator = Navigator::of(this);
    if (place == PlaceAnswer::None || !navigator)
        co_return;
    auto *litter = place == PlaceAnswer::Sire ? new NewLitter(_services, animal, std::nullopt)
                                              : new NewLitter(_services, std::nullopt, animal);
    auto showing = navigator->push(litter);
    co_await showing;
}

} // namespace kinlark
