// The chosen breed's custom field values on the animal form.
#include "pages/animal_details.h"

#include "database/database_error.h"
#include "database/database_helper.h"
#include "pages/form_widgets.h"
#include "toolkit/brief_message.h"
#include "toolkit/date_field.h"
#include "toolkit/date_picker.h"
#include "toolkit/labeled_input.h"

#include <QComboBox>
#include <QCoroFuture>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace kinlark {

namespace {

const QDate firstCustomDate(1900, 1, 1);
const QDate lastCustomDate(2100, 1, 1);

// Custom dates are stored as "yyyy-MM-dd"; anything else reads as no date.
std::optional<QDate> storedDate(const QString &text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

} // namespace

bool AnimalDetails::_beginBreedChange(OptionalId breedId)
{
    // The entry shown is "No Breed" also while the stored breed is not among the loaded ones.
    const bool shownBreedLoaded = std::any_of(_breeds.begin(), _breeds.end(),
                                              [this](const Breed &breed) { return breed.id == _selectedBreedId; });
    if (breedId == _selectedBreedId || (!breedId && !shownBreedLoaded))
        return false;
    // The stored values belong to the breed the animal had before the first change; choosing that
    // breed again is no change at all.
    if (!_breedOfStoredValues)
        _breedOfStoredValues = _selectedBreedId;
    else if (*_breedOfStoredValues == breedId)
        _breedOfStoredValues.reset();
    // Emptied at once, so that a save before the new breed's fields arrive writes none of the old ones.
    _customFields.clear();
    _customFieldInputs.clear();
    _showCustomFieldInputs();
    return true;
}

bool AnimalDetails::_breedChanged() const
{
    return _breedOfStoredValues.has_value();
}

QCoro::Task<> AnimalDetails::_loadCustomFields()
{
    QPointer self(this);
    const int generation = ++_customFieldsGeneration;
    const OptionalId breedId = _selectedBreedId;
    // After a change of breed the stored values are the old breed's: the new breed's inputs start empty.
    const OptionalId animalId = _breedChanged() ? std::nullopt : _animalId;
    try {
        std::vector<CustomField> fields;
        std::map<Id, QString> inputs;
        if (breedId) {
            auto connecting = DatabaseHelper::instance().db();
            std::shared_ptr<Database> database = co_await connecting;
            if (!self)
                co_return;
            auto readingFields = database->query(QStringLiteral("CustomFields"),
                                                 QueryOptions{QStringLiteral("breedId = ?"), {*breedId},
                                                              QStringLiteral("displayOrder ASC"), {}});
            const Rows fieldRows = co_await readingFields;
            if (!self)
                co_return;
            for (const Row &row : fieldRows)
                fields.push_back(CustomField::fromMap(row));

            std::map<Id, QString> stored;
            if (animalId) {
                auto readingValues = database->query(QStringLiteral("CustomFieldValues"),
                                                     QueryOptions{QStringLiteral("animalId = ?"), {*animalId}, {}, {}});
                const Rows valueRows = co_await readingValues;
                if (!self)
                    co_return;
                for (const Row &row : valueRows) {
                    const Value fieldId = row.value(u"customFieldId");
                    const Value value = row.value(u"value");
                    if (std::holds_alternative<std::int64_t>(fieldId) && std::holds_alternative<QString>(value))
                        stored[std::get<std::int64_t>(fieldId)] = std::get<QString>(value);
                }
            }
            for (const CustomField &field : fields) {
                if (field.id)
                    inputs[*field.id] = stored.count(*field.id) ? stored[*field.id] : QString();
            }
        }
        // A later run was started meanwhile (the breed was changed again): its answer counts.
        if (generation != _customFieldsGeneration)
            co_return;
        _customFields = std::move(fields);
        _customFieldInputs = std::move(inputs);
        _showCustomFieldInputs();
    } catch (const std::exception &error) {
        if (self && generation == _customFieldsGeneration)
            showBriefMessage(this, QStringLiteral("Error loading custom fields: ") + errorText(error));
    } catch (...) {
        if (self && generation == _customFieldsGeneration)
            showBriefMessage(this, QStringLiteral("Error loading custom fields: ") + errorText(std::current_exception()));
    }
}

void AnimalDetails::_showCustomFieldInputs()
{
    while (QLayoutItem *item = _breedDetailsSlotLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _breedDetailsSlot->setVisible(!_customFields.empty());
    if (_customFields.empty())
        return;
    _breedDetailsSlotLayout->setSpacing(16);
    _breedDetailsSlotLayout->addWidget(formHeading(QStringLiteral("Breed Details")));
    for (const CustomField &field : _customFields) {
        if (QWidget *input = _buildCustomFieldInput(field))
            _breedDetailsSlotLayout->addWidget(input);
    }
}

QWidget *AnimalDetails::_buildCustomFieldInput(const CustomField &field)
{
    if (!field.id)
        return nullptr;
    const Id fieldId = *field.id;
    const QString text = _customFieldInputs[fieldId];

    switch (field.fieldType) {
    case CustomFieldType::text:
    case CustomFieldType::number: {
        auto *edit = new QLineEdit(text);
        edit->setObjectName(QStringLiteral("customFieldInput"));
        if (field.fieldType == CustomFieldType::number)
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly); // a hint for the keyboard; any text is kept
        connect(edit, &QLineEdit::textChanged, this, [this, fieldId](const QString &changed) {
            _customFieldInputs[fieldId] = changed;
        });
        return new LabeledInput(field.fieldName, edit);
    }
    case CustomFieldType::date: {
        auto *dateField = new DateField(field.fieldName);
        dateField->setObjectName(QStringLiteral("customFieldInput"));
        dateField->setDate(storedDate(text));
        // A text that is no date stays stored until a date is picked; the field shows it as its tooltip.
        if (!text.isEmpty() && !storedDate(text))
            dateField->setToolTip(text);
        connect(dateField, &DateField::clicked, this,
                [this, fieldId, dateField] { _selectCustomFieldDate(fieldId, dateField); });
        return dateField;
    }
    case CustomFieldType::dropdown: {
        auto *dropdown = new QComboBox;
        dropdown->setObjectName(QStringLiteral("customFieldInput"));
        dropdown->addItem(QStringLiteral("Select..."), QString());
        for (const QString &option : field.dropdownOptions.value_or(QStringList()))
            dropdown->addItem(option, option);
        int shown = text.isEmpty() ? 0 : dropdown->findData(text);
        if (shown < 0) {
            // The stored value is no longer an option: it stays the field's value until another entry is chosen.
            dropdown->addItem(text, text);
            shown = dropdown->count() - 1;
            QFont italic = dropdown->font();
            italic.setItalic(true);
            dropdown->setItemData(shown, italic, Qt::FontRole);
            dropdown->setItemData(shown, QStringLiteral("No longer one of this field's options"), Qt::ToolTipRole);
        }
        dropdown->setCurrentIndex(shown);
        connect(dropdown, &QComboBox::currentIndexChanged, this, [this, fieldId, dropdown](int index) {
            _customFieldInputs[fieldId] = dropdown->itemData(index).toString();
        });
        return new LabeledInput(field.fieldName, dropdown);
    }
    }
    return nullptr;
}

QCoro::Task<> AnimalDetails::_selectCustomFieldDate(Id fieldId, QPointer<DateField> input)
{
    QPointer self(this);
    try {
        const QDate initial = storedDate(_customFieldInputs[fieldId]).value_or(QDate::currentDate());
        auto picking = showDatePicker(this, initial, firstCustomDate, lastCustomDate);
        const std::optional<QDate> chosen = co_await picking;
        if (!self || !chosen)
            co_return;
        // The inputs may have been rebuilt for another breed while the picker was open.
        const auto entry = _customFieldInputs.find(fieldId);
        if (entry == _customFieldInputs.end())
            co_return;
        entry->second = chosen->toString(QStringLiteral("yyyy-MM-dd"));
        if (input) {
            input->setDate(*chosen);
            input->setToolTip(QString());
        }
    } catch (...) {
        // The picker only fails when the form goes away while it is open.
    }
}

QCoro::Task<> AnimalDetails::_saveCustomFieldValues(Id animalId)
{
    QPointer self(this);
    const bool clearFirst = _breedChanged();
    // What to write is taken now: the statements run to their end even if the form is closed meanwhile.
    std::vector<std::pair<Id, QString>> values;
    for (const CustomField &field : _customFields) {
        if (field.id)
            values.emplace_back(*field.id, _customFieldInputs[*field.id].trimmed());
    }

    auto connecting = DatabaseHelper::instance().db();
    std::shared_ptr<Database> database = co_await connecting;
    if (clearFirst) {
        // After a change of breed the old breed's values go, at the save and not before.
        auto clearing = database->remove(QStringLiteral("CustomFieldValues"), QStringLiteral("animalId = ?"), {animalId});
        co_await clearing;
        if (self)
            _breedOfStoredValues.reset();
    }
    for (const auto &[fieldId, value] : values) {
        if (value.isEmpty()) {
            auto deleting = database->remove(QStringLiteral("CustomFieldValues"),
                                             QStringLiteral("animalId = ? AND customFieldId = ?"), {animalId, fieldId});
            co_await deleting;
        } else {
            Row row{{QStringLiteral("animalId"), animalId},
                    {QStringLiteral("customFieldId"), fieldId},
                    {QStringLiteral("value"), value}};
            auto writing = database->insert(QStringLiteral("CustomFieldValues"), std::move(row), ConflictAlgorithm::Replace);
            co_await writing;
        }
    }
}

} // namespace kinlark
