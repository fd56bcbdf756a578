// The New Litter screen: construction, the parents, the date of birth and the breed.
#include "pages/litter/new_litter.h"

#include "pages/litter/offspring_row.h"
#include "pages/parts/birth_date_and_breed.h"
#include "pages/parts/parent_picker.h"
#include "services/app_services.h"
#include "toolkit/date_field.h"
#include "toolkit/form_widgets.h"
#include "toolkit/labeled_input.h"
#include "toolkit/screen_operation.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kinlark {

// Parents passed in are only recorded here and named in their pickers. The breed preset, the breed
// loading and the parent check follow once the body exists, because they use the pickers and the
// dropdown.
NewLitter::NewLitter(AppServices &services, std::optional<LitterParent> sire, std::optional<LitterParent> dam,
                     QWidget *parent)
    : Page(parent), _services(services)
{
    setObjectName(QStringLiteral("newLitter"));
    setTitle(QStringLiteral("New Litter"));
    if (sire) {
        _sireId = sire->id;
        _sireBreedId = sire->breedId;
    }
    if (dam) {
        _damId = dam->id;
        _damBreedId = dam->breedId;
    }
    _loadBreedsOperation =
        new ScreenOperation(this, QStringLiteral("Error loading breeds: "), [this] { return _loadBreeds(); });
    _loadBreedsOperation->setObjectName(QStringLiteral("loadBreeds"));
    _saveOperation =
        new ScreenOperation(this, QStringLiteral("Error saving litter: "), [this] { return _saveLitter(); });
    _saveOperation->setObjectName(QStringLiteral("saveLitter"));

    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("newLitterScroll"));
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    // _buildBody creates the pickers and the dropdown, so it must run before the parent names and
    // the breed preset below.
    scrollArea->setWidget(_buildBody());
    bodyLayout()->addWidget(scrollArea);

    if (sire)
        _sirePicker->showInitialName(sire->name);
    if (dam)
        _damPicker->showInitialName(dam->name);
    // Uses the parent ids recorded above; the dropdown now exists, so the preset is shown at once.
    _presetBreed();
    _loadBreedsOperation->startSoon();
    // Queued, so the first parent check runs from the event loop after the constructor has
    // returned.
    QMetaObject::invokeMethod(this, &NewLitter::_checkParents, Qt::QueuedConnection);
}

NewLitter::~NewLitter() = default;

QWidget *NewLitter::_buildBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    column->addWidget(_buildParents(body));

    _dateField = new DateField(QStringLiteral("Date of Birth *"), body);
    _dateField->setObjectName(QStringLiteral("litterDateField"));
    connect(_dateField, &DateField::clicked, this, [this] { _selectDate(); });
    column->addWidget(_dateField);

    _breedDropdown = new QComboBox;
    _breedDropdown->setObjectName(QStringLiteral("litterBreedDropdown"));
    column->addWidget(new LabeledInput(QStringLiteral("Breed"), _breedDropdown, body));
    // QComboBox emits activated only when the user chooses an item, so the breed is marked as the
    // user's choice only here.
    connect(_breedDropdown, &QComboBox::activated, this, [this](int index) {
        _breedChosenByUser = true;
        const QVariant id = _breedDropdown->itemData(index);
        // An item without data, such as "No Breed", gives no breed id.
        _selectedBreedId = id.isValid() ? OptionalId(id.value<Id>()) : std::nullopt;
    });
    // Fills the dropdown at once with whatever _breeds holds; _loadBreeds fills it again when the
    // list arrives.
    _refreshBreedDropdown();

    column->addWidget(formHeading(QStringLiteral("Offspring")));
    _rowsLayout = new QVBoxLayout;
    _rowsLayout->setSpacing(8);
    column->addLayout(_rowsLayout);
    // The form starts with one offspring row.
    _addRow();

    _addButton = new QPushButton(QStringLiteral("Add offspring"), body);
    _addButton->setObjectName(QStringLiteral("addOffspringButton"));
    styleOutlinedButton(_addButton);
    // A new row takes focus so that its name can be typed straight away.
    connect(_addButton, &QPushButton::clicked, this,
            [this] { _addRow()->nameInput()->setFocus(Qt::OtherFocusReason); });
    column->addWidget(_addButton);

    _saveButton = new QPushButton(QStringLiteral("Save Litter"), body);
    _saveButton->setObjectName(QStringLiteral("saveLitterButton"));
    styleFilledButton(_saveButton);
    connect(_saveButton, &QPushButton::clicked, this, [this] {
        // The press while a save runs is ignored (the operation's policy): nothing is taken from it.
        if (_saveOperation->isRunning())
            return;
        // The validated litter is stored for _saveLitter to read when the operation runs; a failed
        // validation starts nothing.
        _litterToSave = _validatedLitter();
        if (_litterToSave)
            _saveOperation->start();
    });
    column->addWidget(_saveButton);
    column->addStretch();
    return body;
}

QWidget *NewLitter::_buildParents(QWidget *body)
{
    auto *parents = new QWidget(body);
    auto *column = new QVBoxLayout(parents);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(formHeading(QStringLiteral("Parents")));
    _sirePicker = new ParentPicker(ParentPlace::Sire, _services.animalStore(), _services.breedingFigures(), parents);
    _sirePicker->input()->setObjectName(QStringLiteral("litterSireInput"));
    column->addWidget(_sirePicker);
    _damPicker = new ParentPicker(ParentPlace::Dam, _services.animalStore(), _services.breedingFigures(), parents);
    _damPicker->input()->setObjectName(QStringLiteral("litterDamInput"));
    column->addWidget(_damPicker);

    // With the keyboard, a chosen parent leads on to the next input of the litter.
    connect(_sirePicker, &ParentPicker::parentChosen, this, [this](const Animal &sire) {
        _sireId = sire.id;
        _sireBreedId = sire.breedId;
        _presetBreed();
        _checkParents();
        // Focus moves on only when it was inside the sire picker or nowhere, so a pick made while
        // focus is elsewhere leaves focus where it is.
        if (_sirePicker->isAncestorOf(QApplication::focusWidget()) || !QApplication::focusWidget())
            _damPicker->input()->setFocus(Qt::TabFocusReason);
    });
    connect(_damPicker, &ParentPicker::parentChosen, this, [this](const Animal &dam) {
        _damId = dam.id;
        _damBreedId = dam.breedId;
        _presetBreed();
        _checkParents();
        if (_damPicker->isAncestorOf(QApplication::focusWidget()) || !QApplication::focusWidget())
            _dateField->lineEdit()->setFocus(Qt::TabFocusReason);
    });
    // Each picker's check result is passed on through parentChecked.
    connect(_sirePicker, &ParentPicker::checked, this, &NewLitter::parentChecked);
    connect(_damPicker, &ParentPicker::checked, this, &NewLitter::parentChecked);
    return parents;
}

// The litter's offspring are not saved yet: no loop can pass through them, so the warnings are of
// the parents' dates and sexes.
void NewLitter::_checkParents()
{
    // Without a chosen date the check runs with none.
    const std::optional<QDate> born = _dateOfBirth ? std::optional<QDate>(_dateOfBirth->date()) : std::nullopt;
    const OffspringInForm litter{std::nullopt, QStringLiteral("the litter"), Sex::Unknown, born};
    _sirePicker->check(litter, _sireId);
    _damPicker->check(litter, _damId);
}

QCoro::Task<> NewLitter::_loadBreeds()
{
    QPointer self(this);
    auto reading = _services.animalStore().breeds();
    std::vector<Breed> breeds = co_await reading;
    // Stops if the page was destroyed while the breeds were read.
    if (!self)
        co_return;
    _breeds = std::move(breeds);
    _refreshBreedDropdown();
}

// "No Breed" and every breed, the chosen one shown when it is among them.
void NewLitter::_refreshBreedDropdown()
{
    fillBreedDropdown(_breedDropdown, _breeds, _selectedBreedId);
}

// The dam's breed, else the sire's, until the user chooses one.
void NewLitter::_presetBreed()
{
    if (_breedChosenByUser)
        return;
    // An id of 0 or less counts as no parent.
    const bool damKnown = _damId && *_damId > 0;
    const bool sireKnown = _sireId && *_sireId > 0;
    // Example: a dam of breed 3 and a sire of breed 5 give 3. A dam without a breed falls back to
    // the sire's 5. With neither parent known, no breed is preset.
    _selectedBreedId = damKnown && _damBreedId ? _damBreedId : sireKnown ? _sireBreedId : std::nullopt;
    // Refreshes the dropdown only if it exists, so a call made before _buildBody changes just the
    // selected id.
    if (_breedDropdown)
        _refreshBreedDropdown();
}

QCoro::Task<> NewLitter::_selectDate()
{
    QPointer self(this);
    auto picking = pickBirthDate(this, _dateOfBirth ? std::optional<QDate>(_dateOfBirth->date()) : std::nullopt);
    const std::optional<QDate> chosen = co_await picking;
    // A cancelled pick or the same date again changes nothing and skips the new check.
    if (!self || !chosen || (_dateOfBirth && _dateOfBirth->date() == *chosen))
        co_return;
    _dateOfBirth = LocalDateTime::fromDate(*chosen);
    _dateField->setDate(*chosen);
    // Whether a parent was born after the litter may have changed.
    _checkParents();
}

} // namespace kinlark
