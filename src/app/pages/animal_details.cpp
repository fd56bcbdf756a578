// The animal form: core fields, breed choice and saving.
#include "pages/animal_details.h"

#include "database/database_error.h"
#include "database/database_helper.h"
#include "pages/form_widgets.h"
#include "pages/parent_lookup.h"
#include "toolkit/brief_message.h"
#include "toolkit/date_field.h"
#include "toolkit/date_picker.h"
#include "toolkit/icons.h"
#include "toolkit/labeled_input.h"
#include "toolkit/navigator.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kinlark {

namespace {

// The range _selectDate passes to showDatePicker for the date of birth.
const QDate firstBirthDate(2000, 1, 1);
const QDate lastBirthDate(2100, 1, 1);

// code is the value kept in _selectedSex and saved with the animal; label is the radio button's
// text.
struct SexChoice
{
    const char *code;
    const char *label;
};
// Buttons appear in this order; a stored sex code that is none of these leaves every button
// unchecked.
constexpr SexChoice sexChoices[] = {{"u", "Unknown"}, {"m", "Male"}, {"f", "Female"}};

// A radio choice that answers clicks anywhere in its part of the row, not only on its circle and text.
class WideRadioButton : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    // Together with the stretch factor of 1 each button gets, the row is split into equal
    // clickable thirds.
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }
};

} // namespace

// Without an animal the fields keep their defaults and the form creates a new animal; with one it
// edits that animal.
AnimalDetails::AnimalDetails(std::optional<Animal> animal, QWidget *parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("animalDetails"));
    if (animal) {
        _animalId = animal->id;
        _name = animal->name;
        _selectedSex = animal->sex;
        _dateOfBirth = animal->dateOfBirth;
        _sireId = animal->sireId;
        _damId = animal->damId;
        _photoPath = animal->photoPath;
        _pedigreePath = animal->pedigreePath;
        _selectedBreedId = animal->breedId;
    }

    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("animalDetailsScroll"));
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    // _buildBody reads the fields copied above to fill its inputs, so the copy must come first.
    scrollArea->setWidget(_buildBody());
    bodyLayout()->addWidget(scrollArea);
    // The title and the pedigree action depend on whether _animalId is set.
    _refreshTitleBar();

    // Started from the event loop, once the opener has placed the form in its window: an answer
    // that is ready at once then still finds the window for its messages.
    const bool editing = animal.has_value();
    QMetaObject::invokeMethod(
        this,
        [this, editing] {
            // Only an existing animal can have parents whose names need looking up.
            if (editing)
                _loadInitialParentNames();
            // Besides filling the dropdown, this loads the chosen breed's custom fields once the
            // breeds are known.
            _loadBreeds();
        },
        Qt::QueuedConnection);
}

AnimalDetails::~AnimalDetails() = default;

QWidget *AnimalDetails::_buildBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    column->addWidget(formHeading(QStringLiteral("Animal Information")));

    _photoSlot = new QWidget(body);
    _photoSlot->setObjectName(QStringLiteral("photoSlot"));
    _photoSlotLayout = new QVBoxLayout(_photoSlot);
    _photoSlotLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_photoSlot);
    // _buildPhotoFrame fills _photoSlotLayout, so the slot and its layout must exist before it
    // runs.
    _buildPhotoFrame();

    _nameInput = new QLineEdit(_name);
    _nameInput->setObjectName(QStringLiteral("nameInput"));
    _nameField = new LabeledInput(QStringLiteral("Name *"), _nameInput, body);
    // _name follows every keystroke; _animalRecord saves _name, while _validateForm checks the
    // input's text.
    connect(_nameInput, &QLineEdit::textChanged, this, [this](const QString &text) { _name = text; });
    column->addWidget(_nameField);

    column->addWidget(_buildSexGroup());

    _dateField = new DateField(QStringLiteral("Date of Birth *"), body);
    _dateField->setObjectName(QStringLiteral("dateOfBirthField"));
    // Only the date part of _dateOfBirth is shown.
    _dateField->setDate(_dateOfBirth ? std::optional<QDate>(_dateOfBirth->date()) : std::nullopt);
    connect(_dateField, &DateField::clicked, this, [this] { _selectDate(); });
    column->addWidget(_dateField);

    _breedDropdown = new QComboBox;
    _breedDropdown->setObjectName(QStringLiteral("breedDropdown"));
    column->addWidget(new LabeledInput(QStringLiteral("Breed"), _breedDropdown, body));
    // activated fires only on a user's choice, never on setCurrentIndex, so rebuilding the list
    // does not change the breed.
    connect(_breedDropdown, &QComboBox::activated, this, &AnimalDetails::_onBreedChosen);
    // Runs again from _loadBreeds once the breeds have been read.
    _refreshBreedDropdown();

    _breedDetailsSlot = new QWidget(body);
    _breedDetailsSlot->setObjectName(QStringLiteral("breedDetailsSlot"));
    _breedDetailsSlotLayout = new QVBoxLayout(_breedDetailsSlot);
    _breedDetailsSlotLayout->setContentsMargins(0, 0, 0, 0);
    _breedDetailsSlot->hide();
    column->addWidget(_breedDetailsSlot);

    column->addWidget(formHeading(QStringLiteral("Parents")));
    _sireInput = new QLineEdit;
    _sireInput->setObjectName(QStringLiteral("sireInput"));
    // The sire and dam lookups are built the same way and differ only in the Parent they set,
    // their search and their results list.
    _sireLookup = _buildSearchableDropdown(
        _sireInput, QStringLiteral("Sire (Father)"),
        [this](const Animal &animal) { _chooseParent(Parent::Sire, animal); },
        [this](QString text) { _searchSires(std::move(text)); }, _sireResults);
    column->addWidget(_sireLookup);
    _damInput = new QLineEdit;
    _damInput->setObjectName(QStringLiteral("damInput"));
    _damLookup = _buildSearchableDropdown(
        _damInput, QStringLiteral("Dam (Mother)"),
        [this](const Animal &animal) { _chooseParent(Parent::Dam, animal); },
        [this](QString text) { _searchDams(std::move(text)); }, _damResults);
    column->addWidget(_damLookup);

    auto *saveButton = new QPushButton(QStringLiteral("Save Animal"), body);
    saveButton->setObjectName(QStringLiteral("saveAnimalButton"));
    styleFilledButton(saveButton);
    connect(saveButton, &QPushButton::clicked, this, &AnimalDetails::_onSavePressed);
    column->addWidget(saveButton);

    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), body);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    styleOutlinedButton(cancelButton);
    // Cancel pops with no result, while a successful save pops with true.
    connect(cancelButton, &QPushButton::clicked, this, [this] { Navigator::of(this)->pop(this); });
    column->addWidget(cancelButton);

    column->addStretch();
    return body;
}

QWidget *AnimalDetails::_buildSexGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Sex *"));
    group->setObjectName(QStringLiteral("sexGroup"));
    auto *row = new QHBoxLayout(group);
    _sexChoices = new QButtonGroup(group);
    for (const SexChoice &choice : sexChoices) {
        auto *button = new WideRadioButton(QString::fromLatin1(choice.label), group);
        const QString code = QString::fromLatin1(choice.code);
        button->setChecked(_selectedSex == code);
        _sexChoices->addButton(button);
        row->addWidget(button, 1);
        // In an exclusive group the previously checked button also toggles, to false; only the
        // newly checked one writes its code.
        connect(button, &QRadioButton::toggled, this, [this, code](bool checked) {
            if (checked)
                _selectedSex = code;
        });
    }
    return group;
}

void AnimalDetails::_refreshTitleBar()
{
    setTitle(_animalId ? QStringLiteral("Edit Animal") : QStringLiteral("New Animal"));
    // The check on _pedigreeButton adds the action once; after the first save of a new animal the
    // new id makes it appear.
    if (_animalId && !_pedigreeButton) {
        _pedigreeButton = addTitleAction(materialIcon(QStringLiteral("picture_as_pdf")), QStringLiteral("Pedigree"));
        connect(_pedigreeButton, &QToolButton::clicked, this, [this] { _showPedigreeOptions(); });
    }
}

// "No Breed" and every breed; the entry shown is the chosen breed when it is among them.
void AnimalDetails::_refreshBreedDropdown()
{
    // Keeps clearing and refilling from emitting the box's change signals.
    const QSignalBlocker blocker(_breedDropdown);
    _breedDropdown->clear();
    _breedDropdown->addItem(QStringLiteral("No Breed"));
    // Stays 0 ("No Breed") when no breed is chosen or the chosen id is not in the list. With
    // breeds A (id 3) and B (id 7) and _selectedBreedId 7, B is added when count becomes 3, so
    // shown is 2.
    int shown = 0;
    for (const Breed &breed : _breeds) {
        // A breed without an id gets an invalid QVariant, which _onBreedChosen reads as "No
        // Breed".
        _breedDropdown->addItem(breed.name, breed.id ? QVariant::fromValue(*breed.id) : QVariant());
        if (_selectedBreedId && breed.id == _selectedBreedId)
            shown = _breedDropdown->count() - 1;
    }
    _breedDropdown->setCurrentIndex(shown);
}

void AnimalDetails::_onBreedChosen(int index)
{
    // Item 0, "No Breed", carries no data, so its value is invalid and gives nullopt.
    const QVariant value = _breedDropdown->itemData(index);
    _changeBreed(value.isValid() ? OptionalId(value.value<Id>()) : std::nullopt);
}

QCoro::Task<> AnimalDetails::_changeBreed(OptionalId breedId)
{
    // When _beginBreedChange returns false, the chosen breed stays as it was.
    if (!_beginBreedChange(breedId))
        co_return;
    // _loadCustomFields takes no breed, so the new id is stored before it runs.
    _selectedBreedId = breedId;
    auto loading = _loadCustomFields();
    co_await loading;
}

QCoro::Task<> AnimalDetails::_loadBreeds()
{
    // The form may be deleted during any co_await; after each one, members are touched only while
    // self is still set.
    QPointer self(this);
    try {
        auto reading = DatabaseHelper::instance().queryAllRecords(QStringLiteral("Breeds"));
        const Rows rows = co_await reading;
        if (!self)
            co_return;
        _breeds = breedsSortedByName(rows);
        _refreshBreedDropdown();
        // For an animal that already has a breed, its custom fields follow the breed list.
        if (_selectedBreedId) {
            auto loadingFields = _loadCustomFields();
            co_await loadingFields;
        }
    } catch (const std::exception &error) {
        // A form deleted in the meantime gets no message.
        if (self)
            showBriefMessage(this, QStringLiteral("Error loading breeds: ") + errorText(error));
    } catch (...) {
        if (self)
            showBriefMessage(this, QStringLiteral("Error loading breeds: unknown error"));
    }
}

QCoro::Task<> AnimalDetails::_selectDate()
{
    QPointer self(this);
    try {
        // With no date set the picker opens on today.
        const QDate initial = _dateOfBirth ? _dateOfBirth->date() : QDate::currentDate();
        auto picking = showDatePicker(this, initial, firstBirthDate, lastBirthDate);
        const std::optional<QDate> chosen = co_await picking;
        // chosen is empty when the picker is dismissed.
        if (!self || !chosen)
            co_return;
        // Confirming the date already set keeps the stored value (and any time of day it has).
        if (_dateOfBirth && _dateOfBirth->date() == *chosen)
            co_return;
        _dateOfBirth = LocalDateTime::fromDate(*chosen);
        _dateField->setDate(*chosen);
    } catch (...) {
        // The picker only fails when the form goes away while it is open.
    }
}

bool AnimalDetails::_validateForm()
{
    // Only an empty name fails; sex and date are checked later by _saveAnimal with brief messages.
    const bool nameGiven = !_nameInput->text().isEmpty();
    // An empty error text clears an earlier error once a name is given.
    _nameField->setErrorText(nameGiven ? QString() : QStringLiteral("Name is required"));
    return nameGiven;
}

void AnimalDetails::_onSavePressed()
{
    if (_validateForm())
        _saveAnimal();
}

Animal AnimalDetails::_animalRecord() const
{
    Animal animal;
    animal.id = _animalId;
    animal.name = _name;
    // An unset sex or date becomes an empty value here, but _saveAnimal refuses to save without
    // both before building the record.
    animal.sex = _selectedSex.value_or(QString());
    animal.dateOfBirth = _dateOfBirth.value_or(LocalDateTime());
    animal.sireId = _sireId;
    animal.damId = _damId;
    animal.photoPath = _photoPath;
    animal.pedigreePath = _pedigreePath;
    animal.breedId = _selectedBreedId;
    return animal;
}

QCoro::Task<> AnimalDetails::_saveAnimal()
{
    // Returns silently: _validateForm has already shown "Name is required".
    if (_name.isEmpty())
        co_return;
    if (!_selectedSex) {
        showBriefMessage(this, QStringLiteral("Please select a sex"));
        co_return;
    }
    if (!_dateOfBirth) {
        showBriefMessage(this, QStringLiteral("Please select a date of birth"));
        co_return;
    }
    // A press while a save is under way would insert the new animal twice.
    if (_saving)
        co_return;
    _saving = true;

    QPointer self(this);
    try {
        const Animal record = _animalRecord();
        // The new id is kept, so the next save of this form updates instead of inserting again,
        // and the title turns to "Edit Animal".
        if (!_animalId) {
            auto inserting = DatabaseHelper::instance().insertRecord(record);
            const Id newId = co_await inserting;
            if (!self)
                co_return;
            _animalId = newId;
            _refreshTitleBar();
        } else {
            auto updating = DatabaseHelper::instance().updateRecord(record);
            co_await updating;
            if (!self)
                co_return;
        }
        // After a change of breed the old breed's values are deleted even when the new choice is "No Breed".
        if (_animalId && (_selectedBreedId || _breedChanged())) {
            auto savingValues = _saveCustomFieldValues(*_animalId);
            co_await savingValues;
            if (!self)
                co_return;
        }
        // _saving is cleared on every ending that leaves the form alive, so a later press can save
        // again.
        _saving = false;
        showBriefMessage(this, QStringLiteral("Animal saved successfully"));
        // The result true tells the opener that an animal was saved.
        Navigator::of(this)->pop(this, QVariant(true));
    } catch (const std::exception &error) {
        if (self) {
            _saving = false;
            showBriefMessage(this, QStringLiteral("Error saving animal: ") + errorText(error));
        }
    } catch (...) {
        if (self) {
            _saving = false;
            showBriefMessage(this, QStringLiteral("Error saving animal: unknown error"));
        }
    }
}

} // namespace kinlark
