/*
 * Resolves the breeds and custom fields the import needs and turns each record's custom-field
 * cells into stored values. Register breeds and fields are indexed first; breedRef and fieldRef
 * then match a name exactly, then case-folded, and otherwise add a new breed or field to the batch
 * and index it, so later records reuse it. Values are converted by their field's kind. A field
 * added without a definition starts as text and tracks whether every value seen is a date or a
 * number; settleNewFieldTypes applies that after all animals are built and emits the extended
 * option lists of stored dropdowns.
 */
#include "exchange/import_planner.h"

#include "exchange/cell_values.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace kinlark {

namespace {

// True only for yyyy-MM-dd text that is also a real date, so a day that does not exist in its
// month is refused even though it fits the pattern.
bool isStoredDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return pattern.match(text).hasMatch() && QDate::fromString(text, Qt::ISODate).isValid();
}

bool isNumber(const QString &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

} // namespace

void ImportPlanner::indexBreeds()
{
    for (const Breed &breed : _contents.breeds) {
        // A breed without an id gets stored reference 0.
        const RecordRef ref = RecordRef::stored(breed.id.value_or(0));
        // insert replaces on a repeated exact name, so the last breed of that name wins there,
        // while the folded index keeps the first.
        _breedsByName.insert(breed.name, ref);
        if (!_breedsByFoldedName.contains(breed.name.toCaseFolded()))
            _breedsByFoldedName.insert(breed.name.toCaseFolded(), ref);
    }
    for (std::size_t index = 0; index < _contents.fields.size(); ++index) {
        const CustomField &field = _contents.fields[index];
        const BreedKey key = keyOf(RecordRef::stored(field.breedId));
        // BreedFields::add keeps the first field of each exact and folded name.
        _fieldsOfBreed[key].add(field.fieldName, RecordRef::stored(field.id.value_or(0)));
        // An added field's display order starts one past the breed's highest stored order, e.g.
        // orders 0, 3 and 1 give 4; operator[] starts an unseen breed at 0.
        _nextDisplayOrder[key] = std::max(_nextDisplayOrder[key], field.displayOrder + 1);
        // A field without an id cannot be found by storedValue, which then treats it as text.
        if (field.id)
            _storedFieldsById[*field.id] = &field;
    }
}

RecordRef ImportPlanner::breedRef(const QString &name)
{
    // Exact name first, then folded, so "Shire" takes a stored "shire" only when no exact "Shire"
    // exists.
    if (const auto exact = _breedsByName.constFind(name); exact != _breedsByName.constEnd())
        return *exact;
    const QString folded = name.toCaseFolded();
    if (const auto loose = _breedsByFoldedName.constFind(folded); loose != _breedsByFoldedName.constEnd())
        return *loose;
    // A new breed's reference is its index in newBreeds; indexing both forms lets later spellings
    // that differ only in case reuse it.
    const RecordRef added = RecordRef::added(std::size_t(_plan.batch.newBreeds.size()));
    _plan.batch.newBreeds.append(name);
    _breedsByName.insert(name, added);
    _breedsByFoldedName.insert(folded, added);
    return added;
}

RecordRef ImportPlanner::fieldRef(const RecordRef &breed, const QString &breedName, const ColumnTarget &target)
{
    const BreedKey key = keyOf(breed);
    const QString &fieldName = target.fieldName;
    // operator[] creates an empty set for a breed not seen yet, such as one added by this import.
    BreedFields &fields = _fieldsOfBreed[key];
    if (const auto exact = fields.byName.constFind(fieldName); exact != fields.byName.constEnd())
        return *exact;
    if (const auto loose = fields.byFoldedName.constFind(fieldName.toCaseFolded());
        loose != fields.byFoldedName.constEnd())
        return *loose;
    const std::size_t index = _plan.batch.newFields.size();
    // The new field takes the breed's next display order and advances it; text is the default
    // kind.
    NewCustomField added{breed, fieldName, CustomFieldType::text, _nextDisplayOrder[key]++, std::nullopt, false};
    // A header definition overrides kind, options and pedigree flag, but not the display order.
    if (target.definition) {
        added.fieldType = target.definition->fieldType;
        added.dropdownOptions = target.definition->dropdownOptions;
        added.includeInPedigree = target.definition->includeInPedigree;
    }
    _plan.batch.newFields.push_back(std::move(added));
    _plan.newFieldLabels.append(customFieldHeader(breedName, fieldName));
    fields.add(fieldName, RecordRef::added(index));
    // The four flag vectors grow in step with newFields, so every added field index has an entry
    // in each.
    _addedDeclared.push_back(target.definition.has_value());
    _addedAllDates.push_back(true);
    _addedAllNumbers.push_back(true);
    _addedAnyValue.push_back(false);
    return RecordRef::added(index);
}

// A column for a named breed makes its breed and field exist even when no record of the file has
// that breed, so a field of a breed without animals comes through an export and import.
void ImportPlanner::createMappedFields()
{
    for (const std::size_t column : _fieldColumns) {
        const ColumnTarget &target = _choices.mapping[column];
        // Columns without a breed name are left to addValues, where each record's own breed picks
        // the field.
        if (!target.breedName.isEmpty() && !target.fieldName.trimmed().isEmpty())
            fieldRef(breedRef(target.breedName), target.breedName, target);
    }
}

void ImportPlanner::addValues(std::size_t record, NewAnimal &animal)
{
    const QString &breed = _records[record].breed;
    for (const std::size_t column : _fieldColumns) {
        const QString &text = cellAt(record, column);
        const ColumnTarget &target = _choices.mapping[column];
        // Blank cells and columns with a blank field name give neither a value nor a warning.
        if (text.trimmed().isEmpty() || target.fieldName.trimmed().isEmpty())
            continue;
        const QString header = columnName(column);
        // A value needs a breed to find its field, so an animal without one loses each non-blank
        // custom value, with one warning per column.
        if (breed.isEmpty()) {
            warn(record,
                 QStringLiteral("the animal has no breed, so the value of column \"%1\" is left out").arg(header));
            continue;
        }
        // References are compared, so a column for "shire" matches an animal of breed "Shire"
        // through the folded index.
        if (!target.breedName.isEmpty() && breedRef(target.breedName) != animal.breed) {
            warn(record,
                 QStringLiteral("column \"%1\" is for the breed %2 and the animal is a %3: value left out")
                     .arg(header, target.breedName, breed));
            continue;
        }
        // The field is looked up under the animal's breed and labelled with its breed text, and
        // added when new.
        const RecordRef field = fieldRef(animal.breed, breed, target);
        if (const std::optional<QString> value = storedValue(record, field, target.fieldName, text))
            animal.values.push_back({field, *value});
    }
}

// The value's stored form for its field's kind; none (with a warning) when it cannot be one.
std::optional<QString> ImportPlanner::storedValue(std::size_t record, const RecordRef &field, const QString &label,
                                                  const QString &text)
{
    // A text keeps the blanks of a quoted cell; the reader trimmed an unquoted one.
    const QString trimmed = text.trimmed();
    // A stored field missing from _storedFieldsById is read as text.
    CustomFieldType kind = CustomFieldType::text;
    if (field.kind == RecordRef::Kind::added) {
        const auto index = std::size_t(field.value);
        // A field without a definition takes the text now; its kind is settled after all values
        // are seen.
        if (!_addedDeclared[index])
            return guessedKindValue(index, text);
        kind = _plan.batch.newFields[index].fieldType;
    } else if (const auto found = _storedFieldsById.find(field.value); found != _storedFieldsById.end()) {
        kind = found->second->fieldType;
    }
    switch (kind) {
    case CustomFieldType::text:
        return withoutFormulaGuard(text);
    case CustomFieldType::number:
        return trimmed;
    case CustomFieldType::date:
        // Dates follow the file's date order and are stored as yyyy-MM-dd, without any time.
        if (const std::optional<LocalDateTime> date = readDate(trimmed, _plan.dateOrder))
            return date->date().toString(QStringLiteral("yyyy-MM-dd"));
        warn(record, QStringLiteral("\"%1\" is not a date, so it is left out of %2").arg(trimmed, label));
        return std::nullopt;
    case CustomFieldType::dropdown:
        // The value is trimmed before option matching, so "Bay " matches "Bay".
        return dropdownValue(record, field, label, withoutFormulaGuard(trimmed));
    }
    return withoutFormulaGuard(text);
}

// A value for a field the import creates without a definition; the field's kind is settled once
// all its values are seen.
std::optional<QString> ImportPlanner::guessedKindValue(std::size_t addedField, const QString &text)
{
    const QString value = withoutFormulaGuard(text);
    _addedAnyValue[addedField] = true;
    // Each flag stays true only while every value so far fits, so one "n/a" among numbers clears
    // _addedAllNumbers for good.
    _addedAllDates[addedField] = _addedAllDates[addedField] && isStoredDate(value);
    _addedAllNumbers[addedField] = _addedAllNumbers[addedField] && isNumber(value);
    return value;
}

// A dropdown's value is kept even when it is not one of the options: it becomes one.
QString ImportPlanner::dropdownValue(std::size_t record, const RecordRef &field, const QString &label,
                                     const QString &value)
{
    const auto extend = [&](QStringList &options) {
        options.append(value);
        warn(record, QStringLiteral("\"%1\" is added to the options of %2").arg(value, label));
    };
    if (field.kind == RecordRef::Kind::added) {
        // An added field's options live in the batch itself; emplace gives a field without a list
        // an empty one.
        std::optional<QStringList> &options = _plan.batch.newFields[std::size_t(field.value)].dropdownOptions;
        if (!options || !options->contains(value))
            extend(options ? *options : options.emplace());
        return value;
    }
    // A stored dropdown is copied into _changedOptions on its first new value, and later values
    // extend that copy, so each field yields one option change.
    const auto changed = _changedOptions.find(field.value);
    if (changed != _changedOptions.end()) {
        if (!changed->second.contains(value))
            extend(changed->second);
        return value;
    }
    // at() throws std::out_of_range if the stored reference has no entry in _storedFieldsById.
    QStringList options = _storedFieldsById.at(field.value)->dropdownOptions.value_or(QStringList());
    // When the value is already an option, nothing is copied and no change is recorded.
    if (!options.contains(value)) {
        extend(options);
        _changedOptions.emplace(field.value, std::move(options));
    }
    return value;
}

void ImportPlanner::settleNewFieldTypes()
{
    for (std::size_t index = 0; index < _plan.batch.newFields.size(); ++index) {
        // Fields with a definition are skipped here, since guessedKindValue never ran for them and
        // _addedAnyValue stays false.
        if (!_addedAnyValue[index])
            continue;
        // Dates are tested before numbers; a field with neither all dates nor all numbers stays
        // text.
        if (_addedAllDates[index])
            _plan.batch.newFields[index].fieldType = CustomFieldType::date;
        else if (_addedAllNumbers[index])
            _plan.batch.newFields[index].fieldType = CustomFieldType::number;
    }
    // One option change per stored dropdown that gained values, in ascending field-id order.
    for (const auto &[fieldId, options] : _changedOptions)
        _plan.batch.optionChanges.push_back({fieldId, options});
}

} // namespace kinlark
