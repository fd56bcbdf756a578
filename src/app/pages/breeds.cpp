/*
 * Shows the breeds and lets the user open one, add one, or delete one with its dependants. A
 * stacked widget holds three views in a fixed order (spinner, empty text, scroll list), and
 * _showState picks one of them from _isLoading and _breeds. A load, a completed deletion and any
 * return from the breed form all reload the list. Failures of loading and deleting are caught
 * where they happen and shown as brief messages. Deletion goes straight to the database through
 * deleteBreedAndDependants.
 */
#include "pages/breeds.h"

#include "database/database_error.h"
#include "database/database_helper.h"
#include "pages/breed_details.h"
#include "pages/busy_indicator.h"
#include "pages/record_row.h"
#include "toolkit/brief_message.h"
#include "toolkit/confirm_dialog.h"
#include "toolkit/floating_action_button.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "toolkit/theme.h"

#include <QCoroFuture>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kinlark {

namespace {

// The confirmation names the breed and lists what its deletion also changes.
QString deletionQuestion(const Breed &breed)
{
    return QStringLiteral("Are you sure you want to delete \"") + breed.name + QStringLiteral("\"? This will:\n")
        + QStringLiteral("\u2022 Reset all animals of this breed to \"No Breed\"\n")
        + QStringLiteral("\u2022 Delete all custom field values for these animals\n")
        + QStringLiteral("\u2022 Delete all custom field definitions for this breed");
}

// Removes a breed and what depends on it. The schema's foreign keys are not enforced, so every
// step is a statement of its own, each issued after the previous one has finished; a failure stops
// the sequence and leaves the steps already done in place. Takes nothing from the screen, so it
// runs to its end even when the screen is closed meanwhile.
QCoro::Task<> deleteBreedAndDependants(Id breedId)
{
    // Every statement below goes through this one shared database, obtained before any of them is
    // issued.
    auto connecting = DatabaseHelper::instance().db();
    std::shared_ptr<Database> database = co_await connecting;

    // The ids of the breed's animals are collected first, because the reset below removes the
    // breed id they are found by.
    auto findingAnimals = database->query(QStringLiteral("Animals"),
                                          QueryOptions{QStringLiteral("breedId = ?"), {breedId}, {}, {}});
    const Rows animals = co_await findingAnimals;
    Values animalIds;
    for (const Row &animal : animals)
        animalIds.push_back(field::requiredInteger(animal, u"id"));

    // With no animals, the IN list would have no items, so the value deletion is skipped.
    if (!animalIds.empty()) {
        QStringList placeholders;
        // One placeholder per id; three animals give "animalId IN (?,?,?)", bound to the three
        // ids.
        for (std::size_t i = 0; i < animalIds.size(); ++i)
            placeholders.append(QStringLiteral("?"));
        auto deletingValues = database->remove(QStringLiteral("CustomFieldValues"),
                                               QStringLiteral("animalId IN (") + placeholders.join(QLatin1Char(','))
                                                   + QLatin1Char(')'),
                                               animalIds);
        co_await deletingValues;
    }

    // Every animal of the breed gets a null breedId. This runs after its values are gone, and
    // before the definitions and the breed row are removed.
    auto resettingAnimals = database->update(QStringLiteral("Animals"), Row{{QStringLiteral("breedId"), Value()}},
                                             QStringLiteral("breedId = ?"), {breedId});
    co_await resettingAnimals;

    auto deletingFields = database->remove(QStringLiteral("CustomFields"), QStringLiteral("breedId = ?"), {breedId});
    co_await deletingFields;

    // The breed row itself goes last, through the helper's own record deletion.
    auto deletingBreed = DatabaseHelper::instance().deleteRecord(QStringLiteral("Breeds"), breedId);
    co_await deletingBreed;
}

} // namespace

// _list is created without a parent; setWidget() below makes the scroll area its owner.
BreedsPage::BreedsPage(QWidget *parent)
    : Page(parent), _views(new QStackedWidget(this)), _spinner(new BusyIndicator(this)),
      _emptyText(new QLabel(QStringLiteral("No breeds found.\nTap + to add a breed."), this)), _list(new QWidget),
      _rows(new QVBoxLayout(_list))
{
    setTitle(QStringLiteral("Breeds"));
    setBackButtonVisible(false);

    _emptyText->setObjectName(QStringLiteral("emptyText"));
    _emptyText->setAlignment(Qt::AlignCenter);
    _emptyText->setAutoFillBackground(true); // the list's surface, filled or empty
    QPalette grey = _emptyText->palette();
    grey.setColor(QPalette::WindowText, currentTheme().onSurfaceVariant);
    _emptyText->setPalette(grey);

    _rows->setContentsMargins(8, 8, 8, 88); // room under the last row for the add button
    _rows->setSpacing(2);
    // The stretch stays as the last layout item, keeping the rows at the top; _rebuildRows relies
    // on it being last.
    _rows->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("breedList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(_list);

    _views->addWidget(_spinner);
    _views->addWidget(_emptyText);
    _views->addWidget(scroll);
    bodyLayout()->addWidget(_views);

    auto *addButton = new FloatingActionButton(materialIcon(QStringLiteral("add")), QStringLiteral("Add New Breed"), this);
    connect(addButton, &QToolButton::clicked, this, [this] { _openBreedDetails(std::nullopt); });

    _showState();
    // Started from the event loop, once the home screen has placed the list in its window, so that an
    // early answer (or error message) finds the list where it will be shown.
    QMetaObject::invokeMethod(this, [this] { _fetchBreeds(); }, Qt::QueuedConnection);
}

// Sets the loading state, reads every Breeds row and sorts it by name, then rebuilds the rows. A
// failure leaves the previous breeds in place and shows a message. Either way, the loading flag is
// cleared at the end so the spinner gives way.
QCoro::Task<> BreedsPage::_fetchBreeds()
{
    QPointer self(this);
    _isLoading = true;
    _showState();
    try {
        auto loading = DatabaseHelper::instance().queryAllRecords(QStringLiteral("Breeds"));
        const Rows rows = co_await loading;
        // The page may have closed while the query ran; nothing is touched then.
        if (!self)
            co_return;
        _breeds = breedsSortedByName(rows);
        _rebuildRows();
    } catch (const std::exception &error) {
        if (self)
            showBriefMessage(this, QStringLiteral("Error loading breeds: ") + errorText(error));
    } catch (...) {
        if (self)
            showBriefMessage(this, QStringLiteral("Error loading breeds: ") + errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    _isLoading = false;
    _showState();
}

// Asks first, then removes the breed and its dependants. Any failing step stops with a message and
// no reload, so the list keeps its rows. On success, the list is reloaded and the deletion is
// announced.
QCoro::Task<> BreedsPage::_deleteBreed(Breed breed)
{
    QPointer self(this);
    try {
        auto confirming = showConfirmDialog(this, QStringLiteral("Delete Breed"), deletionQuestion(breed));
        const bool confirmed = co_await confirming;
        // Cancelling, a closed page, or a breed without an id ends here without deleting anything.
        if (!self || !confirmed || !breed.id)
            co_return;
        auto deleting = deleteBreedAndDependants(*breed.id);
        co_await deleting;
        if (!self)
            co_return;
        _fetchBreeds();
        showBriefMessage(this, QStringLiteral("Breed deleted successfully"));
    } catch (const std::exception &error) {
        if (self)
            showBriefMessage(this, QStringLiteral("Error deleting breed: ") + errorText(error));
    } catch (...) {
        if (self)
            showBriefMessage(this, QStringLiteral("Error deleting breed: ") + errorText(std::current_exception()));
    }
}

// Without a navigator, nothing opens. Otherwise the form is pushed, and when it is popped the list
// is reloaded, whatever the form returned.
QCoro::Task<> BreedsPage::_openBreedDetails(std::optional<Breed> breed)
{
    QPointer self(this);
    try {
        Navigator *navigator = Navigator::of(this);
        if (!navigator)
            co_return;
        auto closing = navigator->push(new BreedDetails(std::move(breed)));
        co_await closing; // whatever the form returns, the list is loaded again
        if (!self)
            co_return;
        _fetchBreeds();
    } catch (...) {
        // Opening a screen has no failure of its own worth reporting.
    }
}

// Index 2 is the scroll area, the third widget added to the stack.
void BreedsPage::_showState()
{
    if (_isLoading)
        _views->setCurrentWidget(_spinner);
    else if (_breeds.empty())
        _views->setCurrentWidget(_emptyText);
    else
        _views->setCurrentIndex(2);
}

void BreedsPage::_rebuildRows()
{
    // Every item except the last (the stretch) is removed and its row widget deleted.
    while (_rows->count() > 1) {
        QLayoutItem *item = _rows->takeAt(0);
        delete item->widget();
        delete item;
    }
    const QIcon binIcon = materialIcon(QStringLiteral("delete"), currentTheme().error);
    for (const Breed &breed : _breeds) {
        // A breed without a description gets an empty subtitle.
        const QString subtitle = breed.description.value_or(QString());
        auto *row = new RecordRow(breed.name, subtitle, RecordRow::Look::Row, _list);
        QToolButton *deleteButton = row->addTrailingButton(binIcon, QStringLiteral("Delete Breed"));
        connect(row, &RecordRow::clicked, this, [this, breed] { _openBreedDetails(breed); });
        connect(deleteButton, &QToolButton::clicked, this, [this, breed] { _deleteBreed(breed); });
        // Each row is inserted just before the stretch, so the rows keep the order of _breeds.
        _rows->insertWidget(_rows->count() - 1, row);
    }
}

} // namespace kinlark
