#pragma once

#include "breeding/parent_warnings.h"
#include "database/animal_store.h"
#include "database/models/animal.h"
#include "database/models/breed.h"
#include "database/models/local_date_time.h"
#include "pages/parts/place_menu.h"
#include "toolkit/page.h"

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace kinlark {

class AnimalPhoto;
class AppServices;
class BreedingSection;
class CustomFieldInputs;
class DateField;
class LabeledInput;
class ParentPicker;
class FamilySection;
class ScreenOperation;

// The form on which one animal is created or edited. It keeps the animal's state and composes the
// parts that own theirs: the photo (AnimalPhoto), the breed's custom field inputs
// (CustomFieldInputs) and the sire and dam lookups (ParentLookup). Its member definitions are split
// by piece: animal_details.cpp (core fields and saving), animal_details_breed.cpp (the breed and
// its custom field values), animal_details_parents.cpp (the parents' names on opening) and
// animal_details_pedigree.cpp (the pedigree options and opening; the chart is made by
// chart/pedigree_generation), animal_details_breeding.cpp (the warnings beside the parent
// lookups, the Breeding section of a saved animal and the trial mating it opens) and
// animal_details_family.cpp (the Family section, the relatives' forms and the litters it opens). After a
// successful save it closes itself with the result true.
//
// Its operations run as ScreenOperations named after them ("loadBreeds", "loadInitialParentNames",
// "saveAnimal", "generatePedigree", "openPedigree"): a second start while one runs is ignored, a
// failure shows the operation's message, and finished() tells tests when a run has ended.
class AnimalDetails : public Page
{
    Q_OBJECT

public:
    explicit AnimalDetails(AppServices &services, std::optional<Animal> animal = std::nullopt,
                           QWidget *parent = nullptr);
    ~AnimalDetails() override;

signals:
    // A chosen (or stored) parent's check has been answered, and its warnings shown or dropped
    // as outdated (for tests).
    void parentChecked();

private:
    // --- core (animal_details.cpp) ---
    QWidget *_buildBody();
    QWidget *_buildSexGroup();
    void _refreshTitleBar();
    bool _validateForm();
    Animal _animalRecord() const;
    QCoro::Task<> _selectDate();
    // What a press of Save writes, taken at the press, and the run that writes it.
    std::function<QCoro::Task<>()> _prepareSave();
    // Writes `save`; without one, shows `refusal` (when any) instead.
    QCoro::Task<> _saveAnimal(std::optional<AnimalSave> save, QString refusal, OptionalId savedBreedId);

    // --- breed and custom field values (animal_details_breed.cpp) ---
    QCoro::Task<> _loadBreeds();
    void _refreshBreedDropdown();
    void _onBreedChosen(int index);
    QCoro::Task<> _changeBreed(OptionalId breedId);
    // Fills the custom field inputs for the chosen breed: the stored values, unless a breed change
    // is pending (they are then another breed's and go with the next write of the record).
    QCoro::Task<> _loadCustomFields();
    // Whether the chosen breed differs from the breed the stored record (and its values) has.
    bool _breedChangePending() const;

    // --- parents (animal_details_parents.cpp) ---
    QCoro::Task<> _loadInitialParentNames();

    // --- breeding (animal_details_breeding.cpp) ---
    // A saved animal's Breeding section, at the end of the body.
    QWidget *_buildBreedingSection();
    // Warns about the chosen sire (or dam): it would make the animal its own ancestor, was born
    // after it, or is of the other sex. Advice only; a failed read shows none.
    void _checkParent(ParentPlace place);
    QCoro::Task<> _openTrialMating();
    // This animal's place as a parent: by its sex, or, when unknown, as the user chooses in a menu
    // under `anchor` (None when the menu closes without a choice).
    QCoro::Task<PlaceAnswer> _placeOfThisAnimal(QWidget *anchor, QString menuName);

    // --- family (animal_details_family.cpp) ---
    // A saved animal's Family section, after the Breeding section.
    QWidget *_buildFamilySection();
    // Opens the form of _relativeToOpen over this one and waits until it closes.
    QCoro::Task<> _openRelative();
    // Opens the New Litter screen with this animal in its place as a parent.
    QCoro::Task<> _openNewLitter();

    // --- pedigree (animal_details_pedigree.cpp) ---
    QCoro::Task<> _showPedigreeOptions();
    QCoro::Task<> _generatePedigree();
    QCoro::Task<> _openPedigree();

    ScreenOperation *_addOperation(const QString &name, const QString &failurePrefix,
                                   QCoro::Task<> (AnimalDetails::*body)());

    AppServices &_services;

    // The animal's state as edited on the form.
    OptionalId _animalId;
    QString _name;
    std::optional<QString> _selectedSex;
    std::optional<LocalDateTime> _dateOfBirth;
    OptionalId _sireId = 0;
    OptionalId _damId = 0;
    std::optional<QString> _photoPath;
    std::optional<QString> _pedigreePath;
    OptionalId _selectedBreedId;
    // The breedId of the stored record, which its custom values belong to.
    OptionalId _storedBreedId;

    // Every breed, sorted by name in code-unit order.
    std::vector<Breed> _breeds;

    // The parts.
    AnimalPhoto *_photo = nullptr;
    CustomFieldInputs *_customFieldInputs = nullptr;
    ParentPicker *_sirePicker = nullptr;
    ParentPicker *_damPicker = nullptr;
    BreedingSection *_breedingSection = nullptr;
    FamilySection *_familySection = nullptr;

    // Widgets of the core.
    QToolButton *_pedigreeButton = nullptr;
    QLineEdit *_nameInput = nullptr;
    LabeledInput *_nameField = nullptr;
    QButtonGroup *_sexChoices = nullptr;
    DateField *_dateField = nullptr;
    QComboBox *_breedDropdown = nullptr;

    // The operations.
    ScreenOperation *_loadBreedsOperation = nullptr;
    ScreenOperation *_loadParentNamesOperation = nullptr;
    ScreenOperation *_saveOperation = nullptr;
    ScreenOperation *_generateOperation = nullptr;
    ScreenOperation *_openOperation = nullptr;
    ScreenOperation *_openRelativeOperation = nullptr;
    ScreenOperation *_openLitterOperation = nullptr;
    // The relative whose form _openRelative opens.
    Id _relativeToOpen = 0;
};

} // namespace kinlark
