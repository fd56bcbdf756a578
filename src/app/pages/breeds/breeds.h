#pragma once

#include "database/breed_store.h"
#include "database/models/breed.h"
#include "toolkit/page.h"

#include <QCoroTask>

#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace kinlark {

class ScreenOperation;

// The list of breeds: opens the breed form and deletes a breed with everything that hangs on it.
// Its operations "fetchBreeds" and "deleteBreed" report their ends through finished().
class BreedsPage : public Page
{
    Q_OBJECT

public:
    explicit BreedsPage(QWidget *parent = nullptr);

    const std::vector<Breed> &breeds() const { return _breeds; }
    bool isLoading() const { return _isLoading; }

private:
    QCoro::Task<> _fetchBreeds();
    QCoro::Task<> _deleteBreed(Breed breed);
    void _askToDelete(const Breed &breed);
    QCoro::Task<> _openBreedDetails(std::optional<Breed> breed);

    void _showState();
    void _rebuildRows();

    std::vector<Breed> _breeds;
    bool _isLoading = true;

    QStackedWidget *_views;
    QWidget *_spinner;
    QLabel *_emptyText;
    QWidget *_list;
    QVBoxLayout *_rows;

    BreedStore _store;
    ScreenOperation *_fetching;
    ScreenOperation *_deleting;
    Breed _breedToDelete;
};

} // namespace kinlark
