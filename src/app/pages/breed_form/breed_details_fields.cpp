// The custom field definitions of the breed form: loading, the add/edit dialog and deletion.
#include "pages/breed_form/breed_details.h"

#include "pages/breed_form/custom_field_dialog.h"
#include "toolkit/brief_message.h"
#include "toolkit/confirm_dialog.h"
#include "toolkit/dialogs.h"
#include "toolkit/icons.h"
#include "toolkit/record_row.h"
#include "toolkit/screen_operation.h"
#include "toolkit/theme.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kinlark {

namespace {

// The card's second line is the type's label, followed by a bullet and "In Pedigree" when the
// field is included in pedigrees; for example, a dropdown that is in the pedigree reads "Dropdown
// • In Pedigree".
QString cardSubtitle(const CustomField &field)
{
    QString subtitle = customFieldTypeLabel(field.fieldType);
    if (field.includeInPedigree)
        subtitle += QStringLiteral(" \u2022 In Pedigree");
    return subtitle;
}

} // namespace

// A breed that has no id yet has no fields to load, so nothing changes, not even the spinner.
// Otherwise the loading flag and spinner are shown before the store is asked, and once it answers
// the loaded list replaces the old one and the cards are rebuilt from it.
QCoro::Task<> BreedDetails::_loadCustomFields()
{
    QPointer self(this);
    if (!_breedId)
        co_return;
    _isLoadingFields = true;
    _showFieldsState();
    auto loading = _store.fields(*_breedId);
    std::vector<CustomField> fields = co_await loading;
    // The form may have been destroyed during the await; self is then null, and no member may be
    // touched.
    if (!self)
        co_return;
    _customFields = std::move(fields);
    _rebuildFieldCards();
}

// Adding and editing share one dialog; with no field given, it opens empty under the "Add" title.
QCoro::Task<> BreedDetails::_addCustomField()
{
    return _showCustomFieldDialog();
}

QCoro::Task<> BreedDetails::_editCustomField(CustomField field)
{
    return _showCustomFieldDialog(std::move(field));
}

// The dialog's Save does not close it. It only asks to save, passing the field the dialog was
// opened with. The dialog closes through Cancel, or through accept() after a successful save in
// _saveCustomField; this coroutine waits for that close.
QCoro::Task<> BreedDetails::_showCustomFieldDialog(std::optional<CustomField> field)
{
    QPointer self(this);
    QPointer dialog(new CustomFieldDialog(field, this));
    connect(dialog, &CustomFieldDialog::saveRequested, this,
            [this, dialog, field] { _askToSaveCustomField(dialog, field); });
    try {
        auto closing = execAsync(dialog);
        co_await closing;
    } catch (...) {
        // The dialog only closes; there is nothing to report.
    }
    // The QPointer is null if the dialog was already destroyed; otherwise it is deleted from the
    // event loop once the wait has returned.
    if (!self)
        co_return;
    if (dialog)
        dialog->deleteLater();
}

void BreedDetails::_askToSaveCustomField(CustomFieldDialog *dialog, const std::optional<CustomField> &field)
{
    // A new dialog starts from its field; a second press in the same dialog keeps what the first
    // save made (the new field's id), so it updates that field instead of adding another.
    if (dialog != _fieldDialog) {
        _fieldDialog = dialog;
        _fieldBeingSaved = field;
    }
    // _fieldDialog is a QPointer, so once an earlier dialog is deleted it reads as null and the
    // next dialog counts as new.
    _savingField->start();
}

std::function<QCoro::Task<>()> BreedDetails::_prepareFieldSave()
{
    // The inputs are copied here, at the press of Save, so a save that waits behind a running one
    // writes what was typed at its own press. With no dialog or no breed id, edited stays empty
    // and the returned run does nothing.
    QPointer<CustomFieldDialog> dialog = _fieldDialog;
    std::optional<CustomField> edited;
    if (dialog && _breedId) {
        edited.emplace();
        edited->breedId = *_breedId;
        edited->fieldName = dialog->fieldName().trimmed();
        edited->fieldType = dialog->fieldType();
        // Any other type drops the options, so a former dropdown loses them when saved.
        if (edited->fieldType == CustomFieldType::dropdown)
            edited->dropdownOptions = CustomFieldDialog::parseOptions(dialog->optionsText());
        edited->includeInPedigree = dialog->includeInPedigree();
    }
    return [this, dialog, edited] { return _saveCustomField(dialog, edited); };
}

// An empty trimmed name shows a message and writes nothing; the dialog stays open. A new field
// takes the current count as its display order; with three fields loaded, it gets 3. After the
// write, the returned id is kept in _fieldBeingSaved, so the next press in the same dialog updates
// that row.
QCoro::Task<> BreedDetails::_saveCustomField(QPointer<CustomFieldDialog> dialog, std::optional<CustomField> edited)
{
    QPointer self(this);
    if (!edited)
        co_return;
    if (edited->fieldName.isEmpty()) {
        showBriefMessage(this, QStringLiteral("Field name is required"));
        co_return;
    }
    // The field this dialog edits, or the one an earlier press in it added.
    const std::optional<CustomField> field = dialog == _fieldDialog ? _fieldBeingSaved : std::nullopt;
    edited->id = field ? field->id : std::nullopt;
    edited->displayOrder = field ? field->displayOrder : std::int64_t(_customFields.size());
    auto saving = _store.saveField(*edited);
    const Id id = co_await saving;
    if (!self)
        co_return;
    if (dialog && dialog == _fieldDialog) {
        edited->id = id;
        _fieldBeingSaved = edited;
    }
    // A save pressed meanwhile follows at once; it closes the dialog.
    if (_savingField->hasRunWaiting())
        co_return;
    if (dialog)
        dialog->accept();
    _loadingFields->rerun();
}

// Presses are ignored while a deletion runs, including while its confirmation is open. The field
// is stored before start() because that is what the deletion works on.
void BreedDetails::_askToDeleteCustomField(const CustomField &field)
{
    if (_deletingField->isRunning())
        return;
    _fieldToDelete = field;
    _deletingField->start();
}

QCoro::Task<> BreedDetails::_deleteCustomField(CustomField field)
{
    QPointer self(this);
    auto confirming = showConfirmDialog(this, QStringLiteral("Delete Custom Field"),
                                        QStringLiteral("Are you sure you want to delete \"") + field.fieldName
                                            + QStringLiteral("\"?"));
    const bool confirmed = co_await confirming;
    // A field without an id has no stored row, so cancelling and a missing id both end here
    // without deleting.
    if (!self || !confirmed || !field.id)
        co_return;
    auto deleting = _store.deleteField(*field.id);
    co_await deleting;
    if (!self)
        co_return;
    // The list is reloaded only after the delete has finished, so the cards never show the removed
    // field again.
    _loadingFields->rerun();
    showBriefMessage(this, QStringLiteral("Custom field deleted successfully"));
}

void BreedDetails::_showFieldsState()
{
    // Exactly one of the three areas is visible: the spinner while loading, the empty text when
    // there are no fields, and the cards otherwise.
    _fieldsSpinner->setVisible(_isLoadingFields);
    _noFieldsText->setVisible(!_isLoadingFields && _customFields.empty());
    _fieldCards->setVisible(!_isLoadingFields && !_customFields.empty());
}

void BreedDetails::_rebuildFieldCards()
{
    // takeAt(0) returns null once the layout is empty, which ends the loop after every old card
    // and its layout item have been deleted.
    while (QLayoutItem *item = _fieldCardsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QIcon editIcon = materialIcon(QStringLiteral("edit"));
    const QIcon binIcon = materialIcon(QStringLiteral("delete"), currentTheme().error);
    // Each lambda captures its own copy of the field as loaded, so an edit starts from the values
    // of the last load.
    for (const CustomField &field : _customFields) {
        auto *card = new RecordRow(field.fieldName, cardSubtitle(field), RecordRow::Look::Card, _fieldCards);
        QToolButton *editButton = card->addTrailingButton(editIcon, QStringLiteral("Edit Field"));
        QToolButton *deleteButton = card->addTrailingButton(binIcon, QStringLiteral("Delete Field"));
        connect(card, &RecordRow::clicked, this, [this, field] { _editCustomField(field); });
        connect(editButton, &QToolButton::clicked, this, [this, field] { _editCustomField(field); });
        connect(deleteButton, &QToolButton::clicked, this, [this, field] { _askToDeleteCustomField(field); });
        _fieldCardsLayout->addWidget(card);
    }
}

} // namespace kinlark
