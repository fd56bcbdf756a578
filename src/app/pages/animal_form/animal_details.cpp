// The animal form: core fields, breed choice and saving.
#include "pages/animal_form/animal_details.h"

#include "services/app_services.h"

#include "database/animal_store.h"
#include "pages/animal_form/animal_photo.h"
#include "pages/animal_form/custom_field_inputs.h"
#include "pages/parts/birth_date_and_breed.h"
#include "pages/parts/parent_picker.h"
#include "toolkit/brief_message.h"
#include "toolkit/date_field.h"
#include "toolkit/form_widgets.h"
#include "toolkit/icons.h"
#include "toolkit/labeled_input.h"
#include "toolkit/long_text.h"
#include "toolkit/navigator.h"
#include "toolkit/screen_operation.h"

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

// A radio choice that answers clicks anywhere in its part of the row, not only on its circle and text.
class WideRadioButton : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }
};

} // namespace

AnimalDetails::AnimalDetails(AppServices &services, std::optional<Animal> animal, QWidget *parent)
    : Page(parent), _services(services)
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
        _storedBreedId = animal->breedId;
    }
    _loadBreedsOperation = _addOperation(QStringLiteral("loadBreeds"), QStringLiteral("Error loading breeds: "),
                                         &AnimalDetails::_loadBreeds);
    // Fails silently: the body catches everything.
    _loadParentNamesOperation =
        _addOperation(QStringLiteral("loadInitialParentNames"), QString(), &AnimalDetails::_loadInitialParentNames);
    _saveOperation =
        ScreenOperation::forSaves(this, QStringLiteral("Error saving animal: "), [this] { return _prepareSave(); });
    _saveOperation->setObjectName(QStringLiteral("saveAnimal"));
    _generateOperation =
        _addOperation(QStringLiteral("generatePedigree"), QStringLiteral("Error generating pedigree: "),
                      &AnimalDetails::_generatePedigree);
    _openOperation = _addOperation(QStringLiteral("openPedigree"), QStringLiteral("Error opening pedigree: "),
                                   &AnimalDetails::_openPedigree);

    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("animalDetailsScroll"));
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidget(_buildBody());
    bodyLayout()->addWidget(scrollArea);
    _refreshTitleBar();

    // Started from the event loop, once the opener has placed the form in its window: an answer
    // that is ready at once then still finds the window for its messages.
    _loadParentNamesOperation->startSoon();
    _loadBreedsOperation->startSoon();
    // What is doubtful about the stored parents shows from the start; checked from the event loop
    // too, so that an answer ready at once is still heard by whoever opened the form.
    QMetaObject::invokeMethod(
        this,
        [this] {
            _checkParent(ParentPlace::Sire);
            _checkParent(ParentPlace::Dam);
        },
        Qt::QueuedConnection);
}

AnimalDetails::~AnimalDetails() = default;

ScreenOperation *AnimalDetails::_addOperation(const QString &name, const QString &failurePrefix,
                                              QCoro::Task<> (AnimalDetails::*body)())
{
    auto *operation = new ScreenOperation(this, failurePrefix, [this, body] { return (this->*body)(); });
    operation->setObjectName(name);
    return operation;
}

QWidget *AnimalDetails::_buildBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    column->addWidget(formHeading(QStringLiteral("Animal Information")));

    _photo = new AnimalPhoto(body);
    _photo->setPhotoPath(_photoPath);
    connect(_photo, &AnimalPhoto::photoChosen, this, [this](const QString &path) { _photoPath = path; });
    connect(_photo, &AnimalPhoto::photoRemoved, this, [this] { _photoPath.reset(); });
    column->addWidget(_photo);

    // A stored name too long to edit is shown cut; saving without typing in the input keeps it whole.
    _nameInput = new QLineEdit(shownInInput(_name));
    _nameInput->setObjectName(QStringLiteral("nameInput"));
    _nameField = new LabeledInput(QStringLiteral("Name *"), _nameInput, body);
    connect(_nameInput, &QLineEdit::textChanged, this, [this](const QString &text) { _name = text; });
    column->addWidget(_nameField);

    column->addWidget(_buildSexGroup());

    _dateField = new DateField(QStringLiteral("Date of Birth *"), body);
    _dateField->setObjectName(QStringLiteral("dateOfBirthField"));
    _dateField->setDate(_dateOfBirth ? std::optional<QDate>(_dateOfBirth->date()) : std::nullopt);
    connect(_dateField, &DateField::clicked, this, [this] { _selectDate(); });
    column->addWidget(_dateField);

    _breedDropdown = new QComboBox;
    _breedDropdown->setObjectName(QStringLiteral("breedDropdown"));
    column->addWidget(new LabeledInput(QStringLiteral("Breed"), _breedDropdown, body));
    connect(_breedDropdown, &QComboBox::activated, this, &AnimalDetails::_onBreedChosen);
    _refreshBreedDropdown();

    _customFieldInputs = new CustomFieldInputs(_services.animalStore(), body);
    column->addWidget(_customFieldInputs);

    column->addWidget(formHeading(QStringLiteral("Parents")));
    _sirePicker = new ParentPicker(ParentPlace::Sire, _services.animalStore(), _services.breedingFigures(), body);
    _sirePicker->input()->setObjectName(QStringLiteral("sireInput"));
    connect(_sirePicker, &ParentPicker::parentChosen, this, [this](const Animal &sire) {
        _sireId = sire.id;
        _checkParent(ParentPlace::Sire);
    });
    connect(_sirePicker, &ParentPicker::checked, this, &AnimalDetails::parentChecked);
    column->addWidget(_sirePicker);
    _damPicker = new ParentPicker(ParentPlace::Dam, _services.animalStore(), _services.breedingFigures(), body);
    _damPicker->input()->setObjectName(QStringLiteral("damInput"));
    connect(_damPicker, &ParentPicker::parentChosen, this, [this](const Animal &dam) {
        _damId = dam.id;
        _checkParent(ParentPlace::Dam);
    });
    connect(_damPicker, &ParentPicker::checked, this, &AnimalDetails::parentChecked);
    column->addWidget(_damPicker);

    auto *saveButton = new QPushButton(QStringLiteral("Save Animal"), body);
    saveButton->setObjectName(QStringLiteral("saveAnimalButton"));
    styleFilledButton(saveButton);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (_validateForm())
            _saveOperation->start(); // a press while a save runs saves again right after it
    });
    column->addWidget(saveButton);

    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), body);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    styleOutlinedButton(cancelButton);
    connect(cancelButton, &QPushButton::clicked, this, [this] { Navigator::of(this)->pop(this); });
    column->addWidget(cancelButton);

    if (_animalId) {
        column->addWidget(_buildBreedingSection());
        column->addWidget(_buildFamilySection());
    }
    column->addStretch();
    return body;
}

QWidget *AnimalDetails::_buildSexGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Sex *"));
    group->setObjectName(QStringLiteral("sexGroup"));
    auto *row = new QHBoxLayout(group);
    _sexChoices = new QButtonGroup(group);
    for (const Sex sex : sexChoices) {
        auto *button = new WideRadioButton(sexWord(sex), group);
        const QString code = sexCode(sex);
        button->setChecked(_selectedSex == code);
        _sexChoices->addButton(button);
        row->addWidget(button, 1);
        connect(button, &QRadioButton::toggled, this, [this, code](bool checked) {
            if (!checked)
                return;
            _selectedSex = code;
            // The warnings about the parents tell of the animal as "his" or "her".
            _checkParent(ParentPlace::Sire);
            _checkParent(ParentPlace::Dam);
        });
    }
    return group;
}

void AnimalDetails::_refreshTitleBar()
{
    setTitle(_animalId ? QStringLiteral("Edit Animal") : QStringLiteral("New Animal"));
    if (_animalId && !_pedigreeButton) {
        _pedigreeButton = addTitleAction(materialIcon(QStringLiteral("picture_as_pdf")), QStringLiteral("Pedigree"));
        connect(_pedigreeButton, &QToolButton::clicked, this, [this] { _showPedigreeOptions(); });
    }
}

QCoro::Task<> AnimalDetails::_selectDate()
{
    QPointer self(this);
    auto picking = pickBirthDate(this, _dateOfBirth ? std::optional<QDate>(_dateOfBirth->date()) : std::nullopt);
    const std::optional<QDate> chosen = co_await picking;
    if (!self || !chosen)
        co_return;
    // Confirming the date already set keeps the stored value (and any time of day it has).
    if (_dateOfBirth && _dateOfBirth->date() == *chosen)
        co_return;
    _dateOfBirth = LocalDateTime::fromDate(*chosen);
    _dateField->setDate(*chosen);
    // Whether a parent was born after the animal may have changed.
    _checkParent(ParentPlace::Sire);
    _checkParent(ParentPlace::Dam);
}

bool AnimalDetails::_validateForm()
{
    const bool nameGiven = !_nameInput->text().isEmpty();
    _nameField->setErrorText(nameGiven ? QString() : QStringLiteral("Name is required"));
    return nameGiven;
}

Animal AnimalDetails::_animalRecord() const
{
    Animal animal;
    animal.id = _animalId;
    animal.name = _name;
    animal.sex = _selectedSex.value_or(QString());
    animal.dateOfBirth = _dateOfBirth.value_or(LocalDateTime());
    animal.sireId = _sireId;
    animal.damId = _damId;
    animal.photoPath = _photoPath;
    animal.pedigreePath = _pedigreePath;
    animal.breedId = _selectedBreedId;
    return animal;
}

// The record and every custom value are taken at the press, and written as one job: either all of
// it is stored or, on failure, none of it (the operation shows "Error saving animal: " + the error).
std::function<QCoro::Task<>()> AnimalDetails::_prepareSave()
{
    std::optional<AnimalSave> save;
    QString refusal;
    if (_name.isEmpty()) {
        // Told under the Name input already.
    } else if (!_selectedSex) {
        refusal = QStringLiteral("Please select a sex");
    } else if (!_dateOfBirth) {
        refusal = QStringLiteral("Please select a date of birth");
    } else {
        save = AnimalSave{_animalRecord(), std::nullopt};
        // With "No Breed" the animal's custom values are not written.
        if (_selectedBreedId)
            save->customValues = _customFieldInputs->values();
    }
    return [this, save, refusal, savedBreedId = _selectedBreedId] { return _saveAnimal(save, refusal, savedBreedId); };
}

QCoro::Task<> AnimalDetails::_saveAnimal(std::optional<AnimalSave> save, QString refusal, OptionalId savedBreedId)
{
    if (!save) {
        if (!refusal.isEmpty())
            showBriefMessage(this, refusal);
        co_return;
    }
    // The row an earlier save made is the one to update.
    save->record.id = _animalId;
    QPointer self(this);
    auto saving = _services.animalStore().saveAnimal(std::move(*save));
    const Id savedId = co_await saving;
    if (!self)
        co_return;
    _animalId = savedId;
    _storedBreedId = savedBreedId;
    _refreshTitleBar();
    // A save pressed meanwhile follows at once; it tells of its success and closes the form.
    if (_saveOperation->hasRunWaiting())
        co_return;
    showBriefMessage(this, QStringLiteral("Animal saved successfully"));
    Navigator::of(this)->pop(this, QVariant(true));
}

} // namespace kinlark
