#pragma once

#include "database/models/base_model.h"
#include "toolkit/page.h"

#include <QCoroTask>

class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace kinlark {

class LabeledInput;
struct BreederSettings;

// The breeder's name and contact details, which head every pedigree. Edits the first row of
// BreederSettings; inserts one when none was loaded.
class SettingsPage : public Page
{
    Q_OBJECT

public:
    explicit SettingsPage(QWidget *parent = nullptr);

    bool isLoading() const { return _isLoading; }
    OptionalId settingsId() const { return _settingsId; }

private:
    QWidget *buildLoadingIndicator();
    QWidget *buildForm();
    void showForm();
    void fillInputs(const BreederSettings &settings);
    BreederSettings settingsFromInputs() const;
    bool _validate();

    QCoro::Task<> _loadSettings();
    QCoro::Task<> _saveSettings();

    QStackedWidget *_screens = nullptr;
    QWidget *_formKey = nullptr;
    LabeledInput *_breederNameField = nullptr;
    QLineEdit *_breederNameInput = nullptr;
    QLineEdit *_emailInput = nullptr;
    QLineEdit *_phoneInput = nullptr;
    QPlainTextEdit *_addressInput = nullptr;
    QLineEdit *_websiteInput = nullptr;

    OptionalId _settingsId;
    bool _isLoading = true;
    // A first save inserts; a save pressed while that insert runs waits for it and then updates.
    bool _inserting = false;
    bool _saveRequestedWhileInserting = false;
};

} // namespace kinlark
