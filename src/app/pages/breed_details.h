#pragma once

#include "database/models/breed.h"
#include "database/models/custom_field.h"
#include "toolkit/page.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace kinlark {

class CustomFieldDialog;
class LabeledInput;

// The form of one breed: its name and description, and once it is stored, the definitions of its
// custom fields. Saving keeps the form open; the user leaves it with the back control.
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
    QCoro::Task<> _saveBreed();
    QCoro::Task<> _loadCustomFields();
    QCoro::Task<> _addCustomField();
    QCoro::Task<> _editCustomField(CustomField field);
    QCoro::Task<> _showCustomFieldDialog(std::optional<CustomField> field = std::nullopt);
    QCoro::Task<> _saveCustomField(QPointer<CustomFieldDialog> dialog, std::optional<CustomField> field);
    QCoro::Task<> _deleteCustomField(CustomField field);

    void _showMode();
    void _showFieldsState();
    void _rebuildFieldCards();

    OptionalId _breedId;
    std::vector<CustomField> _customFields;
    bool _isLoadingFields = false;
    // A press of "Save" while the same save is still under way is ignored: it would store a second row.
    bool _savingBreed = false;
    bool _savingField = false;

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
