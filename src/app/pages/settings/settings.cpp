/*
 * Settings page: a stacked widget shows a busy indicator until the first load ends, then a
 * scrollable form of breeder details with the backups section below it. The constructor builds
 * both screens and then schedules the load, which fills the inputs and remembers the id of the
 * stored row. A press of Save validates the inputs and copies them at that moment; the write that
 * follows uses the current _settingsId and stores the id the store returns, so only the first save
 * inserts. A restore from the backups section forgets that id, clears the inputs and runs the load
 * again.
 */
#include "pages/settings/settings.h"

#include "database/models/breeder_settings.h"
#include "pages/settings/backups_section.h"
#include "toolkit/brief_message.h"
#include "toolkit/growing_text_edit.h"
#include "toolkit/labeled_input.h"
#include "toolkit/screen_operation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kinlark {

namespace {

// Passed to GrowingTextEdit as the line count for the address field.
constexpr int addressVisibleLines = 5;

// Optional fields are stored as absent instead of empty. For example, an empty email input becomes
// nullopt, and fillInputs turns nullopt back into an empty input.
std::optional<QString> nullWhenEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The hints only steer on-screen input methods; they do not restrict what can be typed.
QLineEdit *lineInput(const QString &objectName, Qt::InputMethodHints hints = Qt::ImhNone)
{
    auto *input = new QLineEdit;
    input->setObjectName(objectName);
    input->setInputMethodHints(hints);
    return input;
}

} // namespace

// The load has an empty message prefix, while the save reports failures as "Error saving settings:
// ". The save operation is built with forSaves and a callback that prepares the run, rather than
// with the coroutine itself.
SettingsPage::SettingsPage(AppServices &services, QWidget *parent)
    : Page(parent),
      _loading(new ScreenOperation(this, QString(), [this] { return _loadSettings(); })),
      _saving(
          ScreenOperation::forSaves(this, QStringLiteral("Error saving settings: "), [this] { return _prepareSave(); }))
{
    setObjectName(QStringLiteral("settingsPage"));
    _loading->setObjectName(QStringLiteral("loadSettings"));
    _saving->setObjectName(QStringLiteral("saveSettings"));
    setTitle(QStringLiteral("Breeder Settings"));
    setTitleBarVisible(false);

    // Index 0 is the loading indicator and index 1 the form; showForm switches to 1.
    _screens = new QStackedWidget;
    _screens->addWidget(buildLoadingIndicator());
    _screens->addWidget(buildForm(services));
    bodyLayout()->addWidget(_screens);

    // Scheduled after both screens exist, so _loadSettings always finds the inputs it fills.
    _loading->startSoon();
}

QWidget *SettingsPage::buildLoadingIndicator()
{
    auto *indicator = new QProgressBar;
    indicator->setObjectName(QStringLiteral("loadingIndicator"));
    // A range of 0 to 0 makes QProgressBar an indeterminate busy bar with no value to show.
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setFixedWidth(160);
    indicator->setAccessibleName(QStringLiteral("Loading"));

    auto *screen = new QWidget;
    auto *layout = new QVBoxLayout(screen);
    layout->addWidget(indicator, 0, Qt::AlignCenter);
    return screen;
}

// Assigns every input pointer that fillInputs, settingsFromInputs and _validate read, so it must
// run before any of them.
QWidget *SettingsPage::buildForm(AppServices &services)
{
    _breederNameInput = lineInput(QStringLiteral("breederNameInput"));
    _emailInput = lineInput(QStringLiteral("emailInput"), Qt::ImhEmailCharactersOnly);
    _phoneInput = lineInput(QStringLiteral("phoneInput"), Qt::ImhDialableCharactersOnly);
    _websiteInput = lineInput(QStringLiteral("websiteInput"), Qt::ImhUrlCharactersOnly);
    _addressInput = new GrowingTextEdit(addressVisibleLines);
    _addressInput->setObjectName(QStringLiteral("addressInput"));

    auto *heading = new QLabel(QStringLiteral("Breeder Information"));
    heading->setObjectName(QStringLiteral("heading"));
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    _breederNameField = new LabeledInput(QStringLiteral("Breeder Name *"), _breederNameInput);
    auto *addressField = new LabeledInput(QStringLiteral("Address"), _addressInput);
    addressField->setHint(QStringLiteral("Enter full address (street, city, state, postal code, country)"));

    auto *saveButton = new QPushButton(QStringLiteral("Save Settings"));
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setProperty("filled", true);
    // Only starts the save; _prepareSave reads the inputs at this press.
    connect(saveButton, &QPushButton::clicked, this, [this] { _saving->start(); });

    _formKey = new QWidget;
    _formKey->setObjectName(QStringLiteral("settingsForm"));
    auto *layout = new QVBoxLayout(_formKey);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(_breederNameField);
    layout->addWidget(new LabeledInput(QStringLiteral("Email"), _emailInput));
    layout->addWidget(new LabeledInput(QStringLiteral("Phone"), _phoneInput));
    layout->addWidget(addressField);
    layout->addWidget(new LabeledInput(QStringLiteral("Website"), _websiteInput));
    layout->addWidget(saveButton);
    layout->addStretch();

    // The backups follow the breeder's details, outside their form.
    auto *content = new QWidget;
    _backups = new BackupsSection(services);
    // A restored register may hold a different settings row, so the page reloads when a restore
    // happens.
    connect(_backups, &BackupsSection::restored, this, &SettingsPage::reloadAfterRestore);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(_formKey);
    auto *backupsMargins = new QVBoxLayout;
    backupsMargins->setContentsMargins(16, 8, 16, 16);
    backupsMargins->addWidget(_backups);
    contentLayout->addLayout(backupsMargins);
    contentLayout->addStretch();

    auto *scrollArea = new QScrollArea;
    scrollArea->setObjectName(QStringLiteral("settingsScrollArea"));
    // The content follows the viewport's width and the horizontal bar is off, so the page scrolls
    // only vertically.
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidget(content);
    return scrollArea;
}

// Clearing the id first means that if the restored register has no settings row, the next save
// inserts one instead of updating an id from the register that was replaced. The name error is
// cleared so an old validation message does not survive the restore.
void SettingsPage::reloadAfterRestore()
{
    // The restored register has its own settings row, or none: nothing of the one before stays.
    _settingsId.reset();
    fillInputs(BreederSettings{});
    _breederNameField->setErrorText(QString());
    _loading->rerun();
}

// The title bar stays hidden during the load and appears together with the form.
void SettingsPage::showForm()
{
    _isLoading = false;
    setTitleBarVisible(true);
    _screens->setCurrentIndex(1);
}

void SettingsPage::fillInputs(const BreederSettings &settings)
{
    _breederNameInput->setText(settings.breederName);
    _emailInput->setText(settings.email.value_or(QString()));
    _phoneInput->setText(settings.phone.value_or(QString()));
    _addressInput->setPlainText(settings.address.value_or(QString()));
    _websiteInput->setText(settings.website.value_or(QString()));
}

// The id comes from _settingsId, so it is empty until a row was loaded or saved; _saveSettings
// sets it again when the write runs.
BreederSettings SettingsPage::settingsFromInputs() const
{
    BreederSettings settings;
    settings.id = _settingsId;
    settings.breederName = _breederNameInput->text();
    settings.email = nullWhenEmpty(_emailInput->text());
    settings.phone = nullWhenEmpty(_phoneInput->text());
    settings.address = nullWhenEmpty(_addressInput->toPlainText());
    settings.website = nullWhenEmpty(_websiteInput->text());
    return settings;
}

// Only the breeder name is required. The check is on length alone, so a name made only of spaces
// passes. The error text is set or cleared on each call, so a corrected name drops the old
// message.
bool SettingsPage::_validate()
{
    const bool nameGiven = !_breederNameInput->text().isEmpty();
    _breederNameField->setErrorText(nameGiven ? QString() : QStringLiteral("Breeder name is required"));
    return nameGiven;
}

// The QPointer stops the coroutine when the page is destroyed during the await, both after a load
// and after a failure.
QCoro::Task<> SettingsPage::_loadSettings()
{
    QPointer self(this);
    try {
        auto loading = _store.load();
        const std::optional<BreederSettings> settings = co_await loading;
        if (!self)
            co_return;
        // When no row is found, the id stays empty and the inputs keep what they hold, so the
        // first save inserts.
        if (settings) {
            _settingsId = settings->id;
            fillInputs(*settings);
        }
    } catch (...) {
        // A failed load is not reported: the form opens empty, and a save still writes the first row.
        if (!self)
            co_return;
    }
    // Reached after a successful load and after a failed one alike; only a destroyed page skips
    // it.
    showForm();
}

// Runs at the press of Save. The settings are captured by value, so edits made while the write
// runs do not change what is written. Invalid inputs give nullopt, and the returned run then ends
// without writing.
std::function<QCoro::Task<>()> SettingsPage::_prepareSave()
{
    std::optional<BreederSettings> settings;
    if (_validate())
        settings = settingsFromInputs();
    return [this, settings] { return _saveSettings(settings); };
}

// The id captured at the press is replaced with the one known when the run starts. Example: the
// first press has no id and its insert returns 7; a second press made during that insert, run
// after it, writes with id 7 and so updates the row.
QCoro::Task<> SettingsPage::_saveSettings(std::optional<BreederSettings> settings)
{
    QPointer self(this);
    if (!settings)
        co_return;
    // The row an earlier save made is the one to update.
    settings->id = _settingsId;
    auto saving = _store.save(*settings);
    const Id id = co_await saving;
    if (!self)
        co_return;
    // The store's result becomes the id for every later save, whether it inserted or updated.
    _settingsId = id;
    // A save pressed meanwhile follows at once; it tells of its own success.
    if (!_saving->hasRunWaiting())
        showBriefMessage(this, QStringLiteral("Settings saved successfully"));
}

} // namespace kinlark
