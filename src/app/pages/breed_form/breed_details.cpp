/*
 * Builds the breed form and runs its database work through four ScreenOperation objects, each made
 * with an error prefix and a callable: saving the breed, and loading, saving and deleting custom
 * fields. The two save operations come from forSaves, and their callables read the inputs and
 * return the task to run, so a save stores what the form held when its callable ran. Save starts
 * _savingBreed, whose task _saveBreed stores the breed through _store and after the first save
 * keeps the new id, switching to edit mode. A stored breed's field load is started here; its
 * finished signal removes the spinner.
 */
#include "pages/breed_form/breed_details.h"

#include "toolkit/brief_message.h"
#include "toolkit/busy_indicator.h"
#include "toolkit/form_widgets.h"
#include "toolkit/icons.h"
#include "toolkit/labeled_input.h"
#include "toolkit/screen_operation.h"
#include "toolkit/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace kinlark {

// Each operation is the form's child, built before any button that starts it. The delete
// operation's callable reads _fieldToDelete each time it runs, so that member names the field to
// delete.
BreedDetails::BreedDetails(std::optional<Breed> breed, QWidget *parent)
    : Page(parent),
      _savingBreed(ScreenOperation::forSaves(this, QStringLiteral("Error saving breed: "),
                                             [this] { return _prepareBreedSave(); })),
      _loadingFields(new ScreenOperation(this, QStringLiteral("Error loading custom fields: "),
                                         [this] { return _loadCustomFields(); })),
      _savingField(ScreenOperation::forSaves(this, QStringLiteral("Error saving field: "),
                                             [this] { return _prepareFieldSave(); })),
      _deletingField(new ScreenOperation(this, QStringLiteral("Error deleting field: "),
                                         [this] { return _deleteCustomField(_fieldToDelete); }))
{
    setObjectName(QStringLiteral("breedDetails"));
    _savingBreed->setObjectName(QStringLiteral("saveBreed"));
    _loadingFields->setObjectName(QStringLiteral("loadCustomFields"));
    _savingField->setObjectName(QStringLiteral("saveCustomField"));
    _deletingField->setObjectName(QStringLiteral("deleteCustomField"));
    // Whether the load succeeded or failed, the spinner gives way to the fields loaded.
    connect(_loadingFields, &ScreenOperation::finished, this, [this] {
        _isLoadingFields = false;
        _showFieldsState();
    });
    setBackButtonVisible(true);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addWidget(_buildBreedSection());
    layout->addWidget(_buildCustomFieldsSection());
    layout->addStretch();

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    bodyLayout()->addWidget(scroll);

    // A breed without an id opens as new, with nothing loaded.
    if (breed) {
        _breedId = breed->id;
        _nameInput->setText(breed->name);
        _descriptionInput->setPlainText(breed->description.value_or(QString()));
    }
    // The spinner shows from the start for a stored breed, so the empty text never shows before
    // the load reports.
    _isLoadingFields = _breedId.has_value();
    _showMode();
    _showFieldsState();
    if (_breedId)
        _loadingFields->startSoon();
}

QWidget *BreedDetails::_buildBreedSection()
{
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    _nameInput = new QLineEdit(section);
    _nameInput->setObjectName(QStringLiteral("breedNameInput"));
    _nameField = new LabeledInput(QStringLiteral("Breed Name *"), _nameInput, section);

    _descriptionInput = new QPlainTextEdit(section);
    _descriptionInput->setObjectName(QStringLiteral("descriptionInput"));
    _descriptionInput->setTabChangesFocus(true);
    // Three lines plus margin and frame on both sides: 18 px lines, a 4 px margin and a 1 px frame
    // give 54 + 8 + 2 = 64 px.
    const int threeLines = _descriptionInput->fontMetrics().lineSpacing() * 3
        + int(2 * _descriptionInput->document()->documentMargin()) + 2 * _descriptionInput->frameWidth();
    _descriptionInput->setFixedHeight(threeLines);
    auto *descriptionField = new LabeledInput(QStringLiteral("Description"), _descriptionInput, section);
    descriptionField->setHint(QStringLiteral("Optional description of the breed"));
    descriptionField->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *saveButton = new QPushButton(QStringLiteral("Save Breed"), section);
    saveButton->setObjectName(QStringLiteral("saveBreedButton"));
    styleFilledButton(saveButton);
    // Presses go through the operation made by forSaves rather than straight to _saveBreed.
    connect(saveButton, &QPushButton::clicked, this, [this] { _savingBreed->start(); });
    connect(_nameInput, &QLineEdit::returnPressed, saveButton, &QPushButton::click);

    layout->addWidget(formHeading(QStringLiteral("Breed Information")));
    layout->addWidget(_nameField);
    layout->addWidget(descriptionField);
    layout->addWidget(saveButton);
    return section;
}

QWidget *BreedDetails::_buildCustomFieldsSection()
{
    _customFieldsSection = new QWidget;
    _customFieldsSection->setObjectName(QStringLiteral("customFieldsSection"));
    auto *layout = new QVBoxLayout(_customFieldsSection);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);

    auto *addButton = new QToolButton(_customFieldsSection);
    addButton->setIcon(materialIcon(QStringLiteral("add_circle"), currentTheme().primary));
    addButton->setIconSize(QSize(28, 28));
    addButton->setAutoRaise(true);
    addButton->setToolTip(QStringLiteral("Add Custom Field"));
    addButton->setAccessibleName(QStringLiteral("Add Custom Field"));
    connect(addButton, &QToolButton::clicked, this, [this] { _addCustomField(); });
    auto *header = new QHBoxLayout;
    header->addWidget(formHeading(QStringLiteral("Custom Fields")), 1);
    header->addWidget(addButton);

    _fieldsSpinner = new BusyIndicator(_customFieldsSection);
    _noFieldsText = new QLabel(QStringLiteral("No custom fields yet. Tap + to add one."), _customFieldsSection);
    _noFieldsText->setObjectName(QStringLiteral("noFieldsText"));
    _noFieldsText->setAlignment(Qt::AlignCenter);
    _noFieldsText->setWordWrap(true);
    _noFieldsText->setContentsMargins(0, 24, 0, 24);
    QPalette grey = _noFieldsText->palette();
    grey.setColor(QPalette::WindowText, currentTheme().onSurfaceVariant);
    _noFieldsText->setPalette(grey);
    _fieldCards = new QWidget(_customFieldsSection);
    _fieldCardsLayout = new QVBoxLayout(_fieldCards);
    _fieldCardsLayout->setContentsMargins(0, 0, 0, 0);
    _fieldCardsLayout->setSpacing(8);

    // One of the three shows at a time (see _showFieldsState), so the section is as high as what it shows.
    layout->addLayout(header);
    layout->addWidget(_fieldsSpinner);
    layout->addWidget(_noFieldsText);
    layout->addWidget(_fieldCards);
    return _customFieldsSection;
}

void BreedDetails::_showMode()
{
    setTitle(_breedId ? QStringLiteral("Edit Breed") : QStringLiteral("New Breed"));
    // Custom fields need the breed's id, so their section stays hidden for a new breed.
    _customFieldsSection->setVisible(_breedId.has_value());
}

bool BreedDetails::_validate()
{
    // Whitespace alone fails.
    const bool valid = !_nameInput->text().trimmed().isEmpty();
    _nameField->setErrorText(valid ? QString() : QStringLiteral("Breed name is required"));
    return valid;
}

// Reads and validates the inputs when called and returns the work to run; an invalid form gives an
// empty breed, so the returned task stores nothing and only the error text under the name shows.
std::function<QCoro::Task<>()> BreedDetails::_prepareBreedSave()
{
    std::optional<Breed> breed;
    if (_validate()) {
        breed.emplace();
        breed->name = _nameInput->text().trimmed();
        const QString description = _descriptionInput->toPlainText().trimmed();
        // An empty description stays unset.
        if (!description.isEmpty())
            breed->description = description;
    }
    // The breed is captured by value, so typing after this point does not change what this save
    // stores.
    return [this, breed] { return _saveBreed(breed); };
}

QCoro::Task<> BreedDetails::_saveBreed(std::optional<Breed> breed)
{
    QPointer self(this);
    // Invalid input ends here without storing anything.
    if (!breed)
        co_return;
    // The row an earlier save made is the one to update.
    breed->id = _breedId;
    // Decided before the await: whether this save creates the row, and so whether the form must
    // switch to edit mode.
    const bool isNew = !_breedId;
    auto saving = _store.saveBreed(std::move(*breed));
    // The id of the stored row; for a new breed it becomes the form's id.
    const Id id = co_await saving;
    if (!self)
        co_return;
    // On the first save the title becomes Edit Breed and the custom fields section appears with
    // its empty text.
    if (isNew) {
        _breedId = id;
        _showMode();
        _showFieldsState();
    }
    // A save pressed meanwhile follows at once; it tells of its own success.
    if (!_savingBreed->hasRunWaiting())
        showBriefMessage(this, QStringLiteral("Breed saved successfully"));
}

} // namespace kinlark
