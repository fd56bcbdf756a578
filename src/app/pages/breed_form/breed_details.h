#pragma once

#include "database/breed_store.h"
#include "database/models/breed.h"
#include "database/models/custom_field.h"
#include "toolkit/page.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace kinlark {

class CustomFieldDialog;
class LabeledInput;
class ScreenOperation;

// The form of one breed: its name and description, and once it is stored, the definitions of its
// custom fields. Saving keeps the form open; the user leaves it with the back control.
// Its operations "saveBreed", "loadCustomFields", "saveCustomField" and "deleteCustomField" report
// their ends through finished().
class BreedDetails : public Page
{
    Q_OBJECT

public:
    explicit BreedDetails(std::optional<Breed> breed = std::nullopt, QWidget *parent = nullptr);

    OptionalId breedId() const { return _breedId; }
    const std::vector<CustomField> &customFields() const { return _customFields; }
    bool isLoadingFields() const { return _isLoadingFields; }

private:
    QWidget *_buildBreedSection();
    QWidget *_buildCustomFieldsSection();

    bool _validate();
    // The inputs at the press of Save (none when they are not valid), and the run that writes them.
    std::function<QCoro::Task<>()> _prepareBreedSave();
    QCoro::Task<> _saveBreed(std::optional<Breed> breed);
    QCoro::Task<> _loadCustomFields();
    QCoro::Task<> _addCustomField();
    QCoro::Task<> _editCustomField(CustomField field);
    QCoro::Task<> _showCustomFieldDialog(std::optional<CustomField> field = std::nullopt);
    // The dialog's inputs at the press of its Save, and the run that writes them.
    std::function<QCoro::Task<>()> _prepareFieldSave();
    QCoro::Task<> _saveCustomField(QPointer<CustomFieldDialog> dialog, std::optional<CustomField> edited);
    QCoro::Task<> _deleteCustomField(CustomField field);
    void _askToSaveCustomField(CustomFieldDialog *dialog, const std::optional<CustomField> &field);
    void _askToDeleteCustomField(const CustomField &field);

    void _showMode();
    void _showFieldsState();
    void _rebuildFieldCards();

    OptionalId _breedId;
    std::vector<CustomField> _customFields;
    bool _isLoadingFields = false;

    BreedStore _store;
    // A Save pressed while a save is under way saves again right after it, with the inputs of the
    // second press; the second run updates the row the first one made.
    ScreenOperation *_savingBreed;
    ScreenOperation *_loadingFields;
    ScreenOperation *_savingField;
    ScreenOperation *_deletingField;
    // What the field operations work on, set when they start.
    QPointer<CustomFieldDialog> _fieldDialog;
    std::optional<CustomField> _fieldBeingSaved;
    CustomField _fieldToDelete;

    QLineEdit *_nameInput = nullptr;
    LabeledInput *_nameField = nullptr;
    QPlainTextEdit *_descriptionInput = nullptr;
    QWidget *_customFieldsSection = nullptr;
    QWidget *_fieldsSpinner = nullptr;
    QLabel *_noFieldsText = nullptr;
    QWidget *_fieldCards = nullptr;
    QVBoxLayout *_fieldCardsLayout = nullptr;
};

} // namespace kinlark
