#pragma once

#include "database/models/base_model.h"
#include "database/settings_store.h"
#include "toolkit/page.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace kinlark {

class AppServices;
class BackupsSection;
class LabeledInput;
class ScreenOperation;

// The breeder's name and contact details, which head every pedigree. Edits the first stored
// settings row; the store inserts one when there is none. Its operations "loadSettings" and
// "saveSettings" report their ends through finished().
class SettingsPage : public Page
{
    Q_OBJECT

public:
    explicit SettingsPage(AppServices &services, QWidget *parent = nullptr);

    bool isLoading() const { return _isLoading; }
    OptionalId settingsId() const { return _settingsId; }

private:
    QWidget *buildLoadingIndicator();
    QWidget *buildForm(AppServices &services);
    void reloadAfterRestore();
    void showForm();
    void fillInputs(const BreederSettings &settings);
    BreederSettings settingsFromInputs() const;
    bool _validate();

    QCoro::Task<> _loadSettings();
    // The inputs at the press of Save (none when they are not valid), and the run that writes them.
    std::function<QCoro::Task<>()> _prepareSave();
    QCoro::Task<> _saveSettings(std::optional<BreederSettings> settings);

    QStackedWidget *_screens = nullptr;
    QWidget *_formKey = nullptr;
    LabeledInput *_breederNameField = nullptr;
    QLineEdit *_breederNameInput = nullptr;
    QLineEdit *_emailInput = nullptr;
    QLineEdit *_phoneInput = nullptr;
    QPlainTextEdit *_addressInput = nullptr;
    QLineEdit *_websiteInput = nullptr;
    BackupsSection *_backups = nullptr;

    OptionalId _settingsId;
    bool _isLoading = true;

    SettingsStore _store;
    ScreenOperation *_loading;
    ScreenOperation *_saving;
};

} // namespace kinlark
