#pragma once

#include "database/models/animal.h"
#include "database/register_store.h"
#include "toolkit/page.h"

#include <QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QMenu;
class QToolButton;

namespace kinlark {

class AnimalListModel;
class AppServices;
class ScreenOperation;
class SortMenu;

// The register's list: every animal with its thumbnail, name, sex and date of birth, narrowed by
// name while the user types and sorted by name or date of birth. Opens the animal form and loads
// the list again when the form closes. Filtering and sorting work on the records loaded once.
// Its load is the operation "fetchAnimals" (tests wait for its finished()).
class Animals : public Page
{
    Q_OBJECT

public:
    explicit Animals(AppServices &services, QWidget *parent = nullptr);
    ~Animals() override;

private:
    QCoro::Task<> _fetchAnimals();
    void _reportUnreadable(const RegisterLoad &load);
    void _filterAnimals();
    void _sortAnimals();
    void _chooseSort(const QString &value);
    void _refreshEmptyState();
    void _askForShownPictures();
    QCoro::Task<> _openDetails(std::optional<Animal> animal);
    // The register as CSV (animals_csv.cpp).
    void _addCsvEntries();
    QCoro::Task<> _exportCsv();
    QCoro::Task<> _importCsv();
    // The breeding entries of "More options" (animals_breeding.cpp): "Trial mating…" and "Check pedigrees".
    void _addBreedingEntries();
    // "Add litter…" in "More options" (animals_litter.cpp).
    void _addLitterEntries();
    // "Find duplicates" (animals_duplicates.cpp).
    void _addDuplicatesEntry();
    // Shows a page over the list; the list is loaded again when it closes.
    QCoro::Task<> _openRegisterPage(Page *page);

    AppServices &_services;
    RegisterStore _store;
    ScreenOperation *_fetching;
    ScreenOperation *_exportingCsv = nullptr;
    ScreenOperation *_importingCsv = nullptr;
    // Holds the loaded animals (_animals) and the rows on display (_filteredAnimals).
    AnimalListModel *_model;
    QLineEdit *_searchInput;
    QString _sortBy = QStringLiteral("name");
    bool _sortAscending = true;

    SortMenu *_sortMenu;
    QMenu *_moreOptionsMenu = nullptr;
    QToolButton *_clearButton;
    QStackedWidget *_content;
    QListView *_list;
    QLabel *_emptyText;
    bool _formOpen = false;
};

} // namespace kinlark
