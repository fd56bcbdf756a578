#pragma once

#include "database/animal_store.h"
#include "database/models/custom_field.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

class QVBoxLayout;

namespace kinlark {

class DateField;

// The "Breed Details" section of the animal form: one input per custom field of the chosen breed,
// in display order, filled with the animal's stored values. Hidden while there are no fields.
// Each input's text is the value in its stored form; the empty text means no value.
class CustomFieldInputs : public QWidget
{
    Q_OBJECT

public:
    explicit CustomFieldInputs(AnimalStore store, QWidget *parent = nullptr);

    // Replaces the fields and inputs with those of `breedId` (none empties them at once), filled
    // with the stored values of `animalId` (none: empty inputs). When loads overlap, the one
    // started last wins; a failure shows "Error loading custom fields: " and keeps the inputs.
    QCoro::Task<> load(OptionalId breedId, OptionalId animalId);
    // Drops the fields and what was typed into them at once.
    void clear();

    // The text of every field's input, in display order, as it is now.
    std::vector<CustomValueInput> values() const;

signals:
    // The latest load has ended, either way (for tests).
    void loadFinished();

private:
    void _showCustomFieldInputs();
    QWidget *_buildCustomFieldInput(const CustomField &field);
    QCoro::Task<> _selectCustomFieldDate(Id fieldId, QPointer<DateField> input);

    // The chosen breed's fields by displayOrder, and each field's input text by field id.
    std::vector<CustomField> _customFields;
    std::map<Id, QString> _customFieldInputs;
    // Each load takes the next number and applies its answer only while it is still the latest.
    int _loadGeneration = 0;
    AnimalStore _store;
    QVBoxLayout *_layout;
};

} // namespace kinlark
