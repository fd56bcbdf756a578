#include "pages/animals/animals.h"

#include "images/thumbnail_cache.h"
#include "pages/animal_form/animal_details.h"
#include "pages/animals/animal_list_model.h"
#include "pages/animals/animal_row_delegate.h"
#include "pages/animals/sort_menu.h"
#include "toolkit/brief_message.h"
#include "toolkit/floating_action_button.h"
#include "toolkit/icons.h"
#include "toolkit/labeled_input.h"
#include "toolkit/navigator.h"
#include "toolkit/screen_operation.h"
#include "toolkit/theme.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kinlark {

Animals::Animals(AppServices &services, QWidget *parent)
    : Page(parent),
      _services(services),
      _fetching(new ScreenOperation(this, QString(), [this] { return _fetchAnimals(); })),
      _model(new AnimalListModel(this)),
      _sortMenu(new SortMenu(this))
{
    setObjectName(QStringLiteral("animals"));
    setTitle(QStringLiteral("Animals"));
    _fetching->setObjectName(QStringLiteral("fetchAnimals"));

    QToolButton *sortButton = addTitleAction(materialIcon(QStringLiteral("sort")), QStringLiteral("Sort By"));
    sortButton->setObjectName(QStringLiteral("sortButton"));
    // The menu opens under the button with its right edge on the button's, inside the window.
    connect(sortButton, &QToolButton::clicked, this, [this, sortButton] {
        const int left = sortButton->width() - _sortMenu->sizeHint().width();
        _sortMenu->popup(sortButton->mapToGlobal(QPoint(left, sortButton->height())));
    });
    _sortMenu->setObjectName(QStringLiteral("sortMenu"));
    _sortMenu->addEntry(QStringLiteral("Sort by Name"), QStringLiteral("name"));
    _sortMenu->addEntry(QStringLiteral("Sort by Date of Birth"), QStringLiteral("dob"));
    _sortMenu->setActive(_sortBy, _sortAscending);
    connect(_sortMenu, &SortMenu::entryChosen, this, &Animals::_chooseSort);

    // Work on the whole register (its entries are added by the features that offer them).
    _moreOptionsMenu = new QMenu(this);
    _moreOptionsMenu->setObjectName(QStringLiteral("moreOptionsMenu"));
    QToolButton *moreButton = addTitleAction(materialIcon(QStringLiteral("more_vert")), QStringLiteral("More options"));
    moreButton->setObjectName(QStringLiteral("moreOptionsButton"));
    connect(moreButton, &QToolButton::clicked, this, [this, moreButton] {
        const int left = moreButton->width() - _moreOptionsMenu->sizeHint().width();
        _moreOptionsMenu->popup(moreButton->mapToGlobal(QPoint(left, moreButton->height())));
    });
    _addCsvEntries();
    _addBreedingEntries();
    _addLitterEntries();
    _addDuplicatesEntry();

    // Every widget is built under its final parent, in the order of the focus chain: with the
    // application's style sheet, moving a built widget restyles it and all it holds once more.
    auto *searchArea = new QWidget(this);
    _searchInput = new QLineEdit(searchArea);
    _searchInput->setObjectName(QStringLiteral("searchInput"));
    auto *searchField = new LabeledInput(QStringLiteral("Search by Name"), _searchInput, searchArea);
    searchField->setHint(QStringLiteral("Type to filter animals..."));
    searchField->setLeadingIcon(materialIcon(QStringLiteral("search")));
    _clearButton = searchField->addTrailingButton(materialIcon(QStringLiteral("close")), QStringLiteral("Clear"));
    _clearButton->hide();
    connect(_clearButton, &QToolButton::clicked, _searchInput, &QLineEdit::clear);
    connect(_searchInput, &QLineEdit::textChanged, this, [this](const QString &text) {
        _clearButton->setVisible(!text.isEmpty());
        _filterAnimals();
    });
    auto *searchLayout = new QVBoxLayout(searchArea);
    searchLayout->setContentsMargins(16, 8, 16, 8);
    searchLayout->addWidget(searchField);

    auto *listArea = new QWidget(this);
    _content = new QStackedWidget(listArea);
    _list = new QListView(_content);
    _emptyText = new QLabel(_content);
    _list->setObjectName(QStringLiteral("animalList"));
    _list->setAccessibleName(QStringLiteral("Animals"));
    _list->setModel(_model);
    _list->setItemDelegate(new AnimalRowDelegate(_list));
    // One row height for all: the view then lays out a large register without asking every row.
    _list->setUniformItemSizes(true);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setMouseTracking(true);
    auto *delegate = static_cast<AnimalRowDelegate *>(_list->itemDelegate());
    connect(delegate->thumbnails(), &ThumbnailCache::thumbnailReady, _list->viewport(), qOverload<>(&QWidget::update));
    connect(_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { _openDetails(_model->animalAt(index.row())); });
    connect(_list, &QListView::activated, this,
            [this](const QModelIndex &index) { _openDetails(_model->animalAt(index.row())); });

    _emptyText->setObjectName(QStringLiteral("emptyText"));
    _emptyText->setAlignment(Qt::AlignCenter);
    _emptyText->setWordWrap(true);
    _emptyText->setBackgroundRole(QPalette::Base); // the list's surface, filled or empty
    _emptyText->setAutoFillBackground(true);
    _emptyText->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().onSurfaceVariant.name()));

    _content->addWidget(_list);
    _content->addWidget(_emptyText);
    auto *listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(_content);
    auto *addButton =
        new FloatingActionButton(materialIcon(QStringLiteral("add")), QStringLiteral("Add New Animal"), listArea);
    addButton->setObjectName(QStringLiteral("addAnimalButton"));
    connect(addButton, &QToolButton::clicked, this, [this] { _openDetails(std::nullopt); });

    bodyLayout()->addWidget(searchArea);
    bodyLayout()->addWidget(listArea, 1);
    _refreshEmptyState();

    _fetching->startSoon();
}

Animals::~Animals() = default;

QCoro::Task<> Animals::_fetchAnimals()
{
    QPointer self(this);
    try {
        auto loading = _store.loadAnimals();
        RegisterLoad load = co_await loading;
        if (!self)
            co_return;
        // The model filters and sorts the new records as the screen shows them.
        _model->setAnimals(std::move(load.animals));
        _refreshEmptyState();
        _askForShownPictures();
        _reportUnreadable(load);
    } catch (...) {
        // A failed query leaves the list as it was; nothing is shown.
    }
}

// Rows that other programs wrote and that are no animal are left out of the list; one message
// says how many and why, so that the register does not look complete when it is not.
void Animals::_reportUnreadable(const RegisterLoad &load)
{
    if (load.unreadableCount == 0)
        return;
    const QString count = load.unreadableCount == 1
        ? QStringLiteral("1 animal could not be read: ")
        : QStringLiteral("%1 animals could not be read: ").arg(load.unreadableCount);
    showBriefMessage(this, count + load.unreadableReasons.join(QStringLiteral("; ")));
}

// The pictures of the rows the list is about to show are asked for as soon as the rows are known:
// they are then made while the rows are painted, not only once they have been.
void Animals::_askForShownPictures()
{
    const int rowHeight = _list->sizeHintForRow(0);
    if (rowHeight <= 0)
        return;
    auto *delegate = static_cast<AnimalRowDelegate *>(_list->itemDelegate());
    const int rows = std::min(_model->rowCount(), _list->viewport()->height() / rowHeight + 1);
    for (int row = 0; row < rows; ++row) {
        const std::optional<QString> &path = _model->animalAt(row).photoPath;
        if (path && QFileInfo(*path).isFile())
            delegate->thumbnails()->thumbnail(*path, _list->devicePixelRatioF());
    }
}

void Animals::_filterAnimals()
{
    _model->setFilterText(_searchInput->text());
    _refreshEmptyState();
}

void Animals::_sortAnimals()
{
    _model->sortBy(_sortBy == QLatin1String("name") ? AnimalSortKey::Name : AnimalSortKey::DateOfBirth, _sortAscending);
}

void Animals::_chooseSort(const QString &value)
{
    if (value == _sortBy) {
        _sortAscending = !_sortAscending;
    } else {
        _sortBy = value;
        _sortAscending = true;
    }
    _sortMenu->setActive(_sortBy, _sortAscending);
    _sortAnimals();
}

void Animals::_refreshEmptyState()
{
    const bool empty = _model->rowCount() == 0;
    _emptyText->setText(_searchInput->text().isEmpty() ? QStringLiteral("No animals found.")
                                                       : QStringLiteral("No animals match your search."));
    _content->setCurrentWidget(empty ? static_cast<QWidget *>(_emptyText) : _list);
}

QCoro::Task<> Animals::_openDetails(std::optional<Animal> animal)
{
    // A click can also activate the row; the form opens once.
    Navigator *navigator = Navigator::of(this);
    if (_formOpen || !navigator)
        co_return;
    _formOpen = true;
    QPointer self(this);
    try {
        auto showing = navigator->push(new AnimalDetails(_services, std::move(animal)));
        co_await showing;
    } catch (...) {}
    if (!self)
        co_return;
    _formOpen = false;
    _fetching->rerun();
}

} // namespace kinlark
