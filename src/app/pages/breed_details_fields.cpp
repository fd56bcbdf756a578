// The custom field definitions of the breed form: loading, the add/edit dialog and deletion.
#include "pages/breed_details.h"

#include "database/database_error.h"
#include "database/database_helper.h"
#include "pages/custom_field_dialog.h"
#include "pages/record_row.h"
#include "toolkit/brief_message.h"
#include "toolkit/confirm_dialog.h"
#include "toolkit/dialogs.h"
#include "toolkit/icons.h"
#include "toolkit/theme.h"

#include <QCoroFuture>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kinlark {

namespace {

// The type's label, followed by " • In Pedigree" when the field is included in the pedigree.
QString cardSubtitle(const CustomField &field)
{
    QString subtitle = customFieldTypeLabel(field.fieldType);
    if (field.includeInPedigree)
        subtitle += QStringLiteral(" \u2022 In Pedigree");
    return subtitle;
}

} // namespace

// Does nothing for an unsaved breed. Shows the spinner, reads the breed's CustomFields rows
// ordered by displayOrder, and replaces the whole list and its cards only when the read succeeds;
// on failure the previous list and cards stay and a message is shown. Either way, if the form
// still exists, the spinner gives way to the cards or the empty text.
QCoro::Task<> BreedDetails::_loadCustomFields()
{
    QPointer self(this);
    if (!_breedId)
        co_return;
    // Copied before the awaits, so the query is for the breed the load started with.
    const Id breedId = *_breedId;
    _isLoadingFields = true;
    _showFieldsState();
    try {
        auto connecting = DatabaseHelper::instance().db();
        std::shared_ptr<Database> database = co_await connecting;
        if (!self)
            co_return;
        auto loading = database->query(QStringLiteral("CustomFields"),
                                       QueryOptions{QStringLiteral("breedId = ?"), {breedId},
                                                    QStringLiteral("displayOrder ASC"), {}});
        const Rows rows = co_await loading;
        if (!self)
            co_return;
        std::vector<CustomField> fields;
        fields.reserve(rows.size());
        // Rows are converted into a local list first, so _customFields changes only once all of
        // them are done.
        for (const Row &row : rows)
            fields.push_back(CustomField::fromMap(row));
        _customFields = std::move(fields);
        _rebuildFieldCards();
    } catch (const std::exception &error) {
        if (self)
            showBriefMessage(this, QStringLiteral("Error loading custom fields: ") + errorText(error));
    } catch (...) {
        if (self)
            showBriefMessage(this, QStringLiteral("Error loading custom fields: ") + errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    _isLoadingFields = false;
    _showFieldsState();
}

QCoro::Task<> BreedDetails::_addCustomField()
{
    return _showCustomFieldDialog();
}

QCoro::Task<> BreedDetails::_editCustomField(CustomField field)
{
    return _showCustomFieldDialog(std::move(field));
}

QCoro::Task<> BreedDetails::_showCustomFieldDialog(std::optional<CustomField> field)
{
    QPointer self(this);
    // The dialog is the form's child, tracked by a guarded pointer; the save lambda holds the same
    // pointer, so a save that ends after the dialog is gone does not touch it.
    QPointer dialog(new CustomFieldDialog(field, this));
    // Saving happens while the dialog is open: each save request runs _saveCustomField, and the
    // dialog stays up until a save succeeds and accepts it.
    connect(dialog, &CustomFieldDialog::saveRequested, this,
            [this, dialog, field] { _saveCustomField(dialog, field); });
    try {
        auto closing = execAsync(dialog);
        co_await closing;
    } catch (...) {
        // The dialog only closes; there is nothing to report.
    }
    if (!self)
        co_return;
    // Deleted once closed; if the form went first, the dialog went with it as its child.
    if (dialog)
        dialog->deleteLater();
}

QCoro::Task<> BreedDetails::_saveCustomField(QPointer<CustomFieldDialog> dialog, std::optional<CustomField> field)
{
    QPointer self(this);
    // A request is dropped while another field save runs, for an unsaved breed, or after the
    // dialog is gone.
    if (!dialog || !_breedId || _savingField)
        co_return;
    // An empty name keeps the dialog open with a message and does not set the guard.
    if (dialog->fieldName().trimmed().isEmpty()) {
        showBriefMessage(this, QStringLiteral("Field name is required"));
        co_return;
    }
    _savingField = true;
    CustomField edited;
    edited.id = field ? field->id : std::nullopt;
    edited.breedId = *_breedId;
    edited.fieldName = dialog->fieldName().trimmed();
    edited.fieldType = dialog->fieldType();
    // Any other type drops the options, so a former dropdown loses them when saved.
    if (edited.fieldType == CustomFieldType::dropdown)
        edited.dropdownOptions = CustomFieldDialog::parseOptions(dialog->optionsText());
    edited.includeInPedigree = dialog->includeInPedigree();
    // An edited field keeps its place and a new one goes last: with three fields loaded it gets
    // displayOrder 3.
    edited.displayOrder = field ? field->displayOrder : std::int64_t(_customFields.size());
    try {
        if (edited.id) {
            auto updating = DatabaseHelper::instance().updateRecord(edited);
            co_await updating;
        } else {
            auto inserting = DatabaseHelper::instance().insertRecord(edited);
            co_await inserting;
        }
        if (!self)
            co_return;
        _savingField = false;
        // Only a successful save closes the dialog; on an error it stays open with the entered
        // values.
        if (dialog)
            dialog->accept();
        // The list is read again rather than patched, so order and values come from the database.
        _loadCustomFields();
    } catch (const std::exception &error) {
        if (self) {
            _savingField = false;
            showBriefMessage(this, QStringLiteral("Error saving field: ") + errorText(error));
        }
    } catch (...) {
        if (self) {
            _savingField = false;
            showBriefMessage(this, QStringLiteral("Error saving field: ") + errorText(std::current_exception()));
        }
    }
}

QCoro::Task<> BreedDetails::_deleteCustomField(CustomField field)
{
    QPointer self(this);
    try {
        auto confirming = showConfirmDialog(this, QStringLiteral("Delete Custom Field"),
                                            QStringLiteral("Are you sure you want to delete \"") + field.fieldName
                                                + QStringLiteral("\"?"));
        const bool confirmed = co_await confirming;
        // Nothing is deleted when the user declines, the form is gone, or the field was never
        // stored.
        if (!self || !confirmed || !field.id)
            co_return;
        auto connecting = DatabaseHelper::instance().db();
        std::shared_ptr<Database> database = co_await connecting;
        // The values go first: a definition is never left behind without its values being gone.
        auto deletingValues =
            database->remove(QStringLiteral("CustomFieldValues"), QStringLiteral("customFieldId = ?"), {*field.id});
        co_await deletingValues;
        auto deletingField = DatabaseHelper::instance().deleteRecord(QStringLiteral("CustomFields"), *field.id);
        co_await deletingField;
        if (!self)
            co_return;
        // The reload rebuilds the cards without the removed field.
        _loadCustomFields();
        showBriefMessage(this, QStringLiteral("Custom field deleted successfully"));
    } catch (const std::exception &error) {
        if (self)
            showBriefMessage(this, QStringLiteral("Error deleting field: ") + errorText(error));
    } catch (...) {
        if (self)
            showBriefMessage(this, QStringLiteral("Error deleting field: ") + errorText(std::current_exception()));
    }
}

void BreedDetails::_showFieldsState()
{
    // Exactly one of the three is visible: the spinner while loading, otherwise the empty text or
    // the cards.
    _fieldsSpinner->setVisible(_isLoadingFields);
    _noFieldsText->setVisible(!_isLoadingFields && _customFields.empty());
    _fieldCards->setVisible(!_isLoadingFields && !_customFields.empty());
}

void BreedDetails::_rebuildFieldCards()
{
    // Every old card is deleted along with its layout item before the new ones are made.
    while (QLayoutItem *item = _fieldCardsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QIcon editIcon = materialIcon(QStringLiteral("edit"));
    const QIcon binIcon = materialIcon(QStringLiteral("delete"), currentTheme().error);
    for (const CustomField &field : _customFields) {
        auto *card = new RecordRow(field.fieldName, cardSubtitle(field), RecordRow::Look::Card, _fieldCards);
        QToolButton *editButton = card->addTrailingButton(editIcon, QStringLiteral("Edit Field"));
        QToolButton *deleteButton = card->addTrailingButton(binIcon, QStringLiteral("Delete Field"));
        // Each card and its buttons hold a copy of their field, so edits and deletes use the
        // values of the last load; tapping the card opens the same dialog as the edit button.
        connect(card, &RecordRow::clicked, this, [this, field] { _editCustomField(field); });
        connect(editButton, &QToolButton::clicked, this, [this, field] { _editCustomField(field); });
        connect(deleteButton, &QToolButton::clicked, this, [this, field] { _deleteCustomField(field); });
        _fieldCardsLayout->addWidget(card);
    }
}

} // namespace kinlark
