/*
 * Shows the breeds and lets the user open one, add one, or delete one, reading and writing through
 * a BreedStore. Loading and deletion each run as a ScreenOperation, built here with its message
 * prefix and the coroutine it runs. The loading flag is cleared by the fetch operation's finished
 * signal, so the spinner gives way whether the load succeeded or not. Deletion is two steps:
 * _askToDelete records the breed, then the operation's run reads it. A completed deletion and any
 * return from the breed form rerun the fetch.
 */
#include "pages/breeds/breeds.h"

#include "pages/breed_form/breed_details.h"
#include "toolkit/brief_message.h"
#include "toolkit/busy_indicator.h"
#include "toolkit/confirm_dialog.h"
#include "toolkit/floating_action_button.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "toolkit/record_row.h"
#include "toolkit/screen_operation.h"
#include "toolkit/theme.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kinlark {

namespace {

QString deletionQuestion(const Breed &breed)
{
    return QStringLiteral("Are you sure you want to delete \"") + breed.name + QStringLiteral("\"? This will:\n")
        + QStringLiteral("\u2022 Reset all animals of this breed to \"No Breed\"\n")
        + QStringLiteral("\u2022 Delete all custom field values for these animals\n")
        + QStringLiteral("\u2022 Delete all custom field definitions for this breed");
}

} // namespace

BreedsPage::BreedsPage(QWidget *parent)
    : Page(parent),
      _views(new QStackedWidget(this)),
      _spinner(new BusyIndicator(this)),
      _emptyText(new QLabel(QStringLiteral("No breeds found.\nTap + to add a breed."), this)),
      _list(new QWidget),
      _rows(new QVBoxLayout(_list)),
      _fetching(new ScreenOperation(this, QStringLiteral("Error loading breeds: "), [this] { return _fetchBreeds(); })),
      _deleting(new ScreenOperation(this, QStringLiteral("Error deleting breed: "),
                                    [this] { return _deleteBreed(_breedToDelete); }))
{
    _fetching->setObjectName(QStringLiteral("fetchBreeds"));
    _deleting->setObjectName(QStringLiteral("deleteBreed"));
    // Whether the load succeeded or failed, the spinner gives way to what is loaded.
    connect(_fetching, &ScreenOperation::finished, this, [this] {
        _isLoading = false;
        _showState();
    });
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

    auto *addButton =
        new FloatingActionButton(materialIcon(QStringLiteral("add")), QStringLiteral("Add New Breed"), this);
    connect(addButton, &QToolButton::clicked, this, [this] { _openBreedDetails(std::nullopt); });

    _showState();
    _fetching->startSoon();
}

// Nothing is caught here. The fetch operation holds the message prefix for a failed load, and its
// finished handler clears the loading flag.
QCoro::Task<> BreedsPage::_fetchBreeds()
{
    QPointer self(this);
    _isLoading = true;
    _showState();
    auto loading = _store.breeds();
    std::vector<Breed> breeds = co_await loading;
    if (!self)
        co_return;
    _breeds = std::move(breeds);
    _rebuildRows();
}

// Presses are ignored while a deletion runs, including while its confirmation is open, so only one
// breed is asked about at a time.
void BreedsPage::_askToDelete(const Breed &breed)
{
    if (_deleting->isRunning())
        return;
    _breedToDelete = breed;
    _deleting->start();
}

// Cancelling, a closed page, or a breed without an id ends without deleting. After the store's
// deletion, the fetch is rerun and the deletion announced.
QCoro::Task<> BreedsPage::_deleteBreed(Breed breed)
{
    QPointer self(this);
    auto confirming = showConfirmDialog(this, QStringLiteral("Delete Breed"), deletionQuestion(breed));
    const bool confirmed = co_await confirming;
    if (!self || !confirmed || !breed.id)
        co_return;
    // One job: once started it runs to its end, also when the list is closed meanwhile.
    auto deleting = _store.deleteBreed(*breed.id);
    co_await deleting;
    if (!self)
        co_return;
    _fetching->rerun();
    showBriefMessage(this, QStringLiteral("Breed deleted successfully"));
}

// Without a navigator, nothing opens. When the pushed form closes, the fetch operation is rerun.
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
        _fetching->rerun();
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
    // Every item except the last (the stretch) is removed and its row widget deleted; each new row
    // is inserted before the stretch.
    while (_rows->count() > 1) {
        QLayoutItem *item = _rows->takeAt(0);
        delete item->widget();
        delete item;
    }
    const QIcon binIcon = materialIcon(QStringLiteral("delete"), currentTheme().error);
    for (const Breed &breed : _breeds) {
        const QString subtitle = breed.description.value_or(QString());
        auto *row = new RecordRow(breed.name, subtitle, RecordRow::Look::Row, _list);
        QToolButton *deleteButton = row->addTrailingButton(binIcon, QStringLiteral("Delete Breed"));
        connect(row, &RecordRow::clicked, this, [this, breed] { _openBreedDetails(breed); });
        // The bin button goes through _askToDelete, which drops a press while a deletion is
        // already running.
        connect(deleteButton, &QToolButton::clicked, this, [this, breed] { _askToDelete(breed); });
        _rows->insertWidget(_rows->count() - 1, row);
    }
}

} // namespace kinlark
