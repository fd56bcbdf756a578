/*
 * Shows a breed's custom fields as inputs under a "Breed Details" heading and keeps each input's
 * text in a map keyed by field id, which values() hands on for a save. load reads the field
 * definitions and the stored values, while clear empties both; either one rebuilds the widgets
 * through _showCustomFieldInputs, which hides the whole part when there are no fields. A
 * generation counter makes only the latest load apply its answer. Every input writes its changes
 * back into the map, so values() reads the map and never the widgets.
 */
#include "pages/animal_form/custom_field_inputs.h"

#include "toolkit/date_field.h"
#include "toolkit/date_picker.h"
#include "toolkit/form_widgets.h"
#include "toolkit/labeled_input.h"
#include "toolkit/screen_operation.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kinlark {

namespace {

// These are the bounds the date picker offers for every custom date field.
const QDate firstCustomDate(1900, 1, 1);
const QDate lastCustomDate(2100, 1, 1);

// Custom dates are stored as "yyyy-MM-dd"; anything else reads as no date.
std::optional<QDate> storedDate(const QString &text)
{
    // Any other layout, or a day that is not in the calendar, gives an invalid QDate and so no
    // date.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

} // namespace

// The part starts hidden and becomes visible only once a load or a clear leaves it with fields.
CustomFieldInputs::CustomFieldInputs(AnimalStore store, QWidget *parent)
    : QWidget(parent), _store(store), _layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("breedDetailsSlot"));
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(16);
    hide();
}

QCoro::Task<> CustomFieldInputs::load(OptionalId breedId, OptionalId animalId)
{
    // The counter is bumped even when there is no breed, so a clear through load also outdates any
    // read still in flight.
    const int generation = ++_loadGeneration;
    // With no breed there is nothing to read: the inputs are emptied, and loadFinished is emitted
    // on this path too.
    if (!breedId) {
        clear();
        emit loadFinished();
        co_return;
    }
    QPointer self(this);
    try {
        auto reading = _store.breedFieldValues(*breedId, animalId);
        BreedFieldValues read = co_await reading;
        if (!self)
            co_return;
        // A later load was started meanwhile (the breed was changed again): its answer counts.
        if (generation != _loadGeneration)
            co_return;
        // Only fields with an id get an entry, and stored values for ids not among the fields are
        // dropped. For example, fields 3 and 7 with a stored value only for 7 give {3: empty, 7:
        // that value}.
        std::map<Id, QString> inputs;
        for (const CustomField &field : read.fields) {
            if (field.id)
                inputs[*field.id] = read.values.count(*field.id) ? read.values[*field.id] : QString();
        }
        _customFields = std::move(read.fields);
        _customFieldInputs = std::move(inputs);
        _showCustomFieldInputs();
    } catch (...) {
        // A failure of an outdated load, or one arriving after the part is gone, is dropped.
        // Otherwise it is reported, and the fields shown before stay as they were.
        if (!self || generation != _loadGeneration)
            co_return;
        reportFailure(this, QStringLiteral("Error loading custom fields: "), std::current_exception());
    }
    // Reached after a success or a reported failure; an outdated load returns earlier and emits
    // nothing.
    emit loadFinished();
}

void CustomFieldInputs::clear()
{
    _customFields.clear();
    _customFieldInputs.clear();
    _showCustomFieldInputs();
}

// Values follow the order of _customFields and skip fields without an id; a field missing from the
// map gives an empty text.
std::vector<CustomValueInput> CustomFieldInputs::values() const
{
    std::vector<CustomValueInput> values;
    for (const CustomField &field : _customFields) {
        if (!field.id)
            continue;
        const auto input = _customFieldInputs.find(*field.id);
        values.push_back({*field.id, input == _customFieldInputs.end() ? QString() : input->second});
    }
    return values;
}

void CustomFieldInputs::_showCustomFieldInputs()
{
    // Each old input widget is deleted with its layout item, and its connections go with it,
    // before the new ones are built.
    while (QLayoutItem *item = _layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    setVisible(!_customFields.empty());
    if (_customFields.empty())
        return;
    _layout->addWidget(formHeading(QStringLiteral("Breed Details")));
    for (const CustomField &field : _customFields) {
        if (QWidget *input = _buildCustomFieldInput(field))
            _layout->addWidget(input);
    }
}

QWidget *CustomFieldInputs::_buildCustomFieldInput(const CustomField &field)
{
    if (!field.id)
        return nullptr;
    const Id fieldId = *field.id;
    // operator[] adds an empty entry for an id not yet in the map, so values() then reports that
    // field as empty.
    const QString text = _customFieldInputs[fieldId];

    switch (field.fieldType) {
    case CustomFieldType::text:
    case CustomFieldType::number: {
        auto *edit = new QLineEdit(text);
        edit->setObjectName(QStringLiteral("customFieldInput"));
        if (field.fieldType == CustomFieldType::number)
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly); // a hint for the keyboard; any text is kept
        connect(edit, &QLineEdit::textChanged, this,
                [this, fieldId](const QString &changed) { _customFieldInputs[fieldId] = changed; });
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
        // Empty text selects "Select..." at index 0. For example, with options A and B and a
        // stored value C, findData returns -1, so C is appended at index 3 and shown in italics.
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
        // The index is set before the connection exists, so setting the initial entry writes
        // nothing back to the map.
        dropdown->setCurrentIndex(shown);
        connect(dropdown, &QComboBox::currentIndexChanged, this, [this, fieldId, dropdown](int index) {
            // Choosing "Select..." stores an empty string, because that entry's data is empty.
            _customFieldInputs[fieldId] = dropdown->itemData(index).toString();
        });
        return new LabeledInput(field.fieldName, dropdown);
    }
    }
    // Reached for a field type outside the cases above; no input is built, and
    // _showCustomFieldInputs skips it.
    return nullptr;
}

QCoro::Task<> CustomFieldInputs::_selectCustomFieldDate(Id fieldId, QPointer<DateField> input)
{
    QPointer self(this);
    try {
        // The picker opens at the stored date, or at today when the field is empty or holds text
        // that is not a date.
        const QDate initial = storedDate(_customFieldInputs[fieldId]).value_or(QDate::currentDate());
        auto picking = showDatePicker(this, initial, firstCustomDate, lastCustomDate);
        const std::optional<QDate> chosen = co_await picking;
        if (!self || !chosen)
            co_return;
        // The inputs may have been rebuilt for another breed while the picker was open.
        const auto entry = _customFieldInputs.find(fieldId);
        if (entry == _customFieldInputs.end())
            co_return;
        // The date is written in the stored format, so storedDate reads it back the next time the
        // inputs are built.
        entry->second = chosen->toString(QStringLiteral("yyyy-MM-dd"));
        // input is a QPointer: a rebuild while the picker was open may have deleted that
        // DateField.
        if (input) {
            input->setDate(*chosen);
            input->setToolTip(QString());
        }
    } catch (...) {
        // The picker only fails when the form goes away while it is open.
    }
}

} // namespace kinlark
