// The breeding parts of the animal form: the warnings about the chosen parents, the Breeding
// section and the trial mating it opens.
#include "pages/animal_form/animal_details.h"

#include "pages/animal_form/breeding_section.h"
#include "pages/parts/parent_picker.h"
#include "pages/parts/place_menu.h"
#include "pages/pedigree_view/pedigree_view.h"
#include "pages/trial_mating/trial_mating.h"
#include "services/app_services.h"
#include "toolkit/navigator.h"

#include <QCoroFuture>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace kinlark {

namespace {

// An absent code means nothing is chosen yet and reads as Sex::Unknown, so the callers ask the
// user for a place.
Sex lineageSex(const std::optional<QString> &code)
{
    return code ? sexOfCode(*code) : Sex::Unknown;
}

} // namespace

// Male goes to the sire's place and female to the dam's without asking. Only Sex::Unknown opens
// the menu named menuName beside anchor, and its answer, None included, is returned unchanged.
QCoro::Task<PlaceAnswer> AnimalDetails::_placeOfThisAnimal(QWidget *anchor, QString menuName)
{
    switch (lineageSex(_selectedSex)) {
    case Sex::Male:
        co_return PlaceAnswer::Sire;
    case Sex::Female:
        co_return PlaceAnswer::Dam;
    case Sex::Unknown:
        break;
    }
    auto asking = askParentPlace(anchor, menuName);
    co_return co_await asking;
}

QWidget *AnimalDetails::_buildBreedingSection()
{
    // *_animalId is read without a check, so this section may only be built while the form holds a
    // saved animal.
    _breedingSection = new BreedingSection(_services.breedingFigures(), *_animalId);
    connect(_breedingSection, &BreedingSection::trialMatingRequested, this, [this] { _openTrialMating(); });
    connect(_breedingSection, &BreedingSection::pedigreeRequested, this, [this] {
        // When the form has no Navigator, the request is dropped.
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new PedigreeView(_services, PedigreeSubject::ofAnimal(*_animalId)));
    });
    return _breedingSection;
}

void AnimalDetails::_checkParent(ParentPlace place)
{
    // The offspring is taken as the form holds it now, unsaved edits included. With no
    // date-of-birth input, the date is left out.
    OffspringInForm offspring{_animalId, _name, lineageSex(_selectedSex),
                              _dateOfBirth ? std::optional<QDate>(_dateOfBirth->date()) : std::nullopt};
    // Every place other than Sire is checked by the dam's picker.
    if (place == ParentPlace::Sire)
        _sirePicker->check(std::move(offspring), _sireId);
    else
        _damPicker->check(std::move(offspring), _damId);
}

// Opens the trial mating with this animal in the sire's place when male, the dam's when female;
// for an animal of unknown sex the user chooses.
QCoro::Task<> AnimalDetails::_openTrialMating()
{
    if (!_animalId)
        co_return;
    // The form may close while the place menu is open; self then turns null and the run stops
    // before it touches any member.
    QPointer self(this);
    const TrialParent animal{*_animalId, _name};
    auto asking = _placeOfThisAnimal(_breedingSection->trialMatingButton(), QStringLiteral("trialMatingPlaceMenu"));
    const PlaceAnswer place = co_await asking;
    if (!self)
        co_return;
    Navigator *navigator = Navigator::of(this);
    // None means no place was chosen; without a navigator there is nowhere to push the page.
    if (place == PlaceAnswer::None || !navigator)
        co_return;
    // The other parent is left empty in the trial mating.
    auto *trial = place == PlaceAnswer::Sire ? new TrialMating(_services, animal, std::nullopt)
                                             : new TrialMating(_services, std::nullopt, animal);
    auto showing = navigator->push(trial);
    co_await showing;
}

} // namespace kinlark
