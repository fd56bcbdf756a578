/*
 * Builds the breed form and saves the breed. The constructor fills the inputs from a given breed,
 * sets the title and the custom fields section through _showMode and _showFieldsState, and for a
 * stored breed queues _loadCustomFields to run from the event loop. _saveBreed validates, inserts
 * a new row or updates the existing one, and after the first insert keeps the new id so that later
 * saves update that row and the custom fields section appears. _savingBreed blocks overlapping
 * saves, and each step after an await checks a guarded pointer so that a form closed meanwhile is
 * left alone.
 */
#include "pages/breed_details.h"

#include "database/database_error.h"
#include "database/database_helper.h"
#include "pages/busy_indicator.h"
#include "pages/form_widgets.h"
#include "toolkit/brief_message.h"
#include "toolkit/icons.h"
#include "toolkit/labeled_input.h"
#include "toolkit/theme.h"

#include <QCoroFuture>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace kinlark {

BreedDetails::BreedDetails(std::optional<Breed> breed, QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("breedDetails"));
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

    // A breed without an id is treated as new: the title says New Breed and nothing is loaded.
    if (breed) {
        _breedId = breed->id;
        _nameInput->setText(breed->name);
        _descriptionInput->setPlainText(breed->description.value_or(QString()));
    }
    // A stored breed shows the spinner from the start, so the empty-fields text does not appear
    // before the load begins.
    _isLoadingFields = _breedId.has_value();
    _showMode();
    _showFieldsState();
    // Started from the event loop, once the opener has placed the form in its window, so that an
    // early answer (or error message) finds the form where it will be shown.
    if (_breedId)
        QMetaObject::invokeMethod(this, [this] { _loadCustomFields(); }, Qt::QueuedConnection);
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
    // Three text lines plus the document margin and the frame on both sides: with 20 px lines, a 4
    // px margin and a 1 px frame that is 60 + 8 + 2 = 70 px.
    const int threeLines = _descriptionInput->fontMetrics().lineSpacing() * 3
        + int(2 * _descriptionInput->document()->documentMargin()) + 2 * _descriptionInput->frameWidth();
    _descriptionInput->setFixedHeight(threeLines);
    auto *descriptionField = new LabeledInput(QStringLiteral("Description"), _descriptionInput, section);
    descriptionField->setHint(QStringLiteral("Optional description of the breed"));
    // Maximum keeps the labeled field from taking more height than it asks for.
    descriptionField->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *saveButton = new QPushButton(QStringLiteral("Save Breed"), section);
    saveButton->setObjectName(QStringLiteral("saveBreedButton"));
    styleFilledButton(saveButton);
    connect(saveButton, &QPushButton::clicked, this, [this] { _saveBreed(); });
    // Enter in the name clicks Save, so it goes through the same validation and guard.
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
    // Custom fields belong to a stored breed, so their section stays hidden until the breed has an
    // id.
    _customFieldsSection->setVisible(_breedId.has_value());
}

bool BreedDetails::_validate()
{
    // A name of only spaces counts as empty.
    const bool valid = !_nameInput->text().trimmed().isEmpty();
    _nameField->setErrorText(valid ? QString() : QStringLiteral("Breed name is required"));
    return valid;
}

QCoro::Task<> BreedDetails::_saveBreed()
{
    // Taken before the first await: the form may be closed while the database works, and every
    // later step checks it.
    QPointer self(this);
    // Validation runs first, so a second press during a save still refreshes the error text before
    // being ignored.
    if (!_validate() || _savingBreed)
        co_return;
    _savingBreed = true;
    Breed breed;
    breed.id = _breedId;
    breed.name = _nameInput->text().trimmed();
    const QString description = _descriptionInput->toPlainText().trimmed();
    // An empty description stays unset rather than stored as an empty string.
    if (!description.isEmpty())
        breed.description = description;
    try {
        if (!_breedId) {
            auto inserting = DatabaseHelper::instance().insertRecord(breed);
            const Id newId = co_await inserting;
            if (!self)
                co_return;
            // From now on saves update this row; the custom fields section appears with its empty
            // text, since _isLoadingFields is false and no fields are held.
            _breedId = newId;
            _showMode();
            _showFieldsState();
        } else {
            auto updating = DatabaseHelper::instance().updateRecord(breed);
            co_await updating;
            if (!self)
                co_return;
        }
        // The guard is cleared on success and in both catches; if the form is gone nothing is
        // touched.
        _savingBreed = false;
        showBriefMessage(this, QStringLiteral("Breed saved successfully"));
    } catch (const std::exception &error) {
        if (self) {
            _savingBreed = false;
            showBriefMessage(this, QStringLiteral("Error saving breed: ") + errorText(error));
        }
    } catch (...) {
        if (self) {
            _savingBreed = false;
            showBriefMessage(this, QStringLiteral("Error saving breed: ") + errorText(std::current_exception()));
        }
    }
}

} // namespace kinlark
