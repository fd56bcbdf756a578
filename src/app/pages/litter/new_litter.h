#pragma once

#include "database/litter_store.h"
#include "database/models/breed.h"
#include "database/models/local_date_time.h"
#include "toolkit/page.h"

#include <QCoroTask>

#include <optional>
#include <vector>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace kinlark {

class AppServices;
class DateField;
class OffspringRow;
class ParentPicker;
class ScreenOperation;

// A parent the litter screen starts with (the animal whose form it was opened from).
struct LitterParent
{
    Id id = 0;
    QString name;
    OptionalId breedId;
};

// "New Litter": a whole litter entered at once. Once for the litter: the sire and the dam (parent
// pickers with their warnings), "Date of Birth *" and "Breed" (preset to the dam's breed, else the
// sire's, until the user chooses one); then one row per offspring (OffspringRow), with "Add
// offspring" and Enter in the last row adding one. "Save Litter" checks the names, the date and
// the parents, writes every offspring in one transaction through the LitterStore, shows "Litter
// saved: N animals" and closes with the result true. Operations: "loadBreeds", "saveLitter" (a
// press while a save runs is ignored: a litter written twice would be twice the animals).
class NewLitter : public Page
{
    Q_OBJECT

public:
    explicit NewLitter(AppServices &services, std::optional<LitterParent> sire = std::nullopt,
                       std::optional<LitterParent> dam = std::nullopt, QWidget *parent = nullptr);
    ~NewLitter() override;

    ParentPicker *sirePicker() const { return _sirePicker; }
    ParentPicker *damPicker() const { return _damPicker; }
    const std::vector<OffspringRow *> &rows() const { return _rows; }

signals:
    // A parent's warnings have been answered (for tests).
    void parentChecked();

private:
    QWidget *_buildBody();
    QWidget *_buildParents(QWidget *body);
    QCoro::Task<> _loadBreeds();
    void _refreshBreedDropdown();
    void _presetBreed();
    QCoro::Task<> _selectDate();
    void _checkParents();
    OffspringRow *_addRow();
    void _removeRow(OffspringRow *row);
    void _onEnterInRow(OffspringRow *row);
    // The litter as entered, or none after showing why it cannot be saved.
    std::optional<LitterSave> _validatedLitter();
    QCoro::Task<> _saveLitter();

    AppServices &_services;

    OptionalId _sireId = 0;
    OptionalId _damId = 0;
    OptionalId _sireBreedId;
    OptionalId _damBreedId;
    std::optional<LocalDateTime> _dateOfBirth;
    OptionalId _selectedBreedId;
    bool _breedChosenByUser = false;
    std::vector<Breed> _breeds;
    // What the save under way writes, taken at the press.
    std::optional<LitterSave> _litterToSave;

    ParentPicker *_sirePicker = nullptr;
    ParentPicker *_damPicker = nullptr;
    DateField *_dateField = nullptr;
    QComboBox *_breedDropdown = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
    std::vector<OffspringRow *> _rows;
    QPushButton *_addButton = nullptr;
    QPushButton *_saveButton = nullptr;

    ScreenOperation *_loadBreedsOperation = nullptr;
    ScreenOperation *_saveOperation = nullptr;
};

} // namespace kinlark
