#pragma once

#include "database/models/animal.h"
#include "database/models/breed.h"
#include "database/models/breeder_settings.h"
#include "database/models/custom_field.h"
#include "toolkit/page.h"

#include <QCoroTask>
#include <QFuture>
#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace kinlark {

class DateField;
class ImageChooser;
class LabeledInput;
class ParentLookup;
class PdfElement;
class PhotoFrame;

// The form on which one animal is created or edited. Its member definitions are split by piece:
// animal_details.cpp (core fields, breed, save), animal_details_parents.cpp (sire and dam lookups),
// animal_details_custom_fields.cpp (the breed's custom field values), animal_details_photo.cpp
// (the photo frame) and animal_details_pedigree.cpp (the pedigree options, generation and opening).
// After a successful save it closes itself with the result true.
class AnimalDetails : public Page
{
    Q_OBJECT

public:
    explicit AnimalDetails(std::optional<Animal> animal = std::nullopt, QWidget *parent = nullptr);
    ~AnimalDetails() override;

private:
    enum class Parent { Sire, Dam };

    // --- core (animal_details.cpp) ---
    QWidget *_buildBody();
    QWidget *_buildSexGroup();
    void _refreshTitleBar();
    void _refreshBreedDropdown();
    void _onSavePressed();
    bool _validateForm();
    void _onBreedChosen(int index);
    Animal _animalRecord() const;
    QCoro::Task<> _loadBreeds();
    QCoro::Task<> _selectDate();
    QCoro::Task<> _changeBreed(OptionalId breedId);
    QCoro::Task<> _saveAnimal();

    // --- custom field values (animal_details_custom_fields.cpp) ---
    // Replaces _customFields and _customFieldInputs with the chosen breed's fields and the
    // animal's stored values, and rebuilds the "Breed Details" section in _breedDetailsSlot.
    QCoro::Task<> _loadCustomFields();
    QWidget *_buildCustomFieldInput(const CustomField &field);
    // Throws on failure; _saveAnimal reports it.
    QCoro::Task<> _saveCustomFieldValues(Id animalId);
    // Rebuilds the "Breed Details" section from _customFields and _customFieldInputs.
    void _showCustomFieldInputs();
    QCoro::Task<> _selectCustomFieldDate(Id fieldId, QPointer<DateField> input);
    // False when `breedId` is the breed already chosen. Otherwise empties the custom field inputs and
    // remembers the breed the stored values belong to; nothing is deleted before the next save.
    bool _beginBreedChange(OptionalId breedId);
    // Whether the chosen breed differs from the one whose values are stored.
    bool _breedChanged() const;

    // --- sire and dam lookups (animal_details_parents.cpp) ---
    QCoro::Task<> _loadInitialParentNames();
    ParentLookup *_buildSearchableDropdown(QLineEdit *input, const QString &label,
                                           std::function<void(const Animal &)> onSelected,
                                           std::function<void(QString)> search,
                                           const std::vector<Animal> &results);
    QCoro::Task<> _searchSires(QString text);
    QCoro::Task<> _searchDams(QString text);
    QCoro::Task<> _searchParents(Parent parent, QString text);
    void _chooseParent(Parent parent, const Animal &animal);
    QCoro::Task<> _fillParentName(Parent parent, Id parentId);

    // --- photo (animal_details_photo.cpp) ---
    // Builds the photo frame and the "Remove Photo" button into _photoSlot.
    void _buildPhotoFrame();
    QCoro::Task<> _showImageSourceDialog();
    QCoro::Task<> _pickImage();
    QCoro::Task<> _pickImageFromFiles();
    // The copy's full path, or none after a failure (already reported).
    QCoro::Task<std::optional<QString>> _saveImageToAppStorage(QString sourcePath);
    // Asks a picker for a file and, unless cancelled, copies it in and makes the copy the photo.
    QCoro::Task<> _pickAndStoreImage(std::function<QFuture<std::optional<QString>>()> pick);
    // Shows _photoPath in the frame and "Remove Photo" while it is set.
    void _refreshPhoto();
    QCoro::Task<> _loadPhotoPreview(QString path, int generation);

    // --- pedigree (animal_details_pedigree.cpp; the chart in animal_details_pedigree_chart.cpp) ---
    QCoro::Task<> _showPedigreeOptions();
    QCoro::Task<> _generatePedigree();
    QCoro::Task<> _openPedigree();
    QCoro::Task<Rows> _readPedigreeFieldRows(Rows pedigree);
    QCoro::Task<std::optional<BreederSettings>> _readBreederSettings();
    // The page's content: the chart with the title block over its top-left corner.
    std::unique_ptr<PdfElement> _buildPedigreePage(const Rows &pedigree, const Rows &fields,
                                                   const std::optional<BreederSettings> &settings) const;
    std::unique_ptr<PdfElement> _buildTitleBlock(const std::optional<BreederSettings> &settings) const;
    std::unique_ptr<PdfElement> _buildPedigreeChart(const Rows &pedigree, const Rows &fields) const;
    std::unique_ptr<PdfElement> _buildAnimalCard(const Row &animal, const Rows &fields) const;
    std::unique_ptr<PdfElement> _buildEmptyCard() const;
    std::unique_ptr<PdfElement> _buildParentSection(const Row &animal, const QString &key, const Rows &pedigree,
                                                    const Rows &fields) const;
    std::unique_ptr<PdfElement> _buildGrandparentsSection(const Row &animal, const QString &key,
                                                          const Rows &pedigree, const Rows &fields) const;
    std::unique_ptr<PdfElement> _buildGreatGrandparentsSection(const Row &animal, const QString &key,
                                                               const Rows &pedigree, const Rows &fields) const;

    // The animal's state as edited on the form.
    OptionalId _animalId;
    QString _name;
    std::optional<QString> _selectedSex;
    std::optional<LocalDateTime> _dateOfBirth;
    OptionalId _sireId = 0;
    OptionalId _damId = 0;
    std::optional<QString> _photoPath;
    std::optional<QString> _pedigreePath;
    OptionalId _selectedBreedId;

    // Every breed, sorted by name in code-unit order.
    std::vector<Breed> _breeds;
    // The chosen breed's fields by displayOrder, and each field's input text (stored form) by field id.
    std::vector<CustomField> _customFields;
    std::map<Id, QString> _customFieldInputs;

    // The parent lookups: their text inputs and the animals found by the latest search.
    QLineEdit *_sireInput = nullptr;
    QLineEdit *_damInput = nullptr;
    std::vector<Animal> _sireResults;
    std::vector<Animal> _damResults;
    ParentLookup *_sireLookup = nullptr;
    ParentLookup *_damLookup = nullptr;
    // Raised by every search and every emptying; an answer is applied only while its number is current.
    std::array<int, 2> _searchGeneration{};

    // The platform's image chooser; taken by the photo piece when it builds the frame.
    ImageChooser *_imagePicker = nullptr;
    // Widgets of the photo piece; a preview is shown only while its generation is current.
    PhotoFrame *_photoFrame = nullptr;
    QPushButton *_removePhotoButton = nullptr;
    int _photoGeneration = 0;

    // Widgets of the core.
    QToolButton *_pedigreeButton = nullptr;
    QLineEdit *_nameInput = nullptr;
    LabeledInput *_nameField = nullptr;
    QButtonGroup *_sexChoices = nullptr;
    DateField *_dateField = nullptr;
    QComboBox *_breedDropdown = nullptr;
    // Empty containers that the photo and custom field pieces fill.
    QWidget *_photoSlot = nullptr;
    QVBoxLayout *_photoSlotLayout = nullptr;
    QWidget *_breedDetailsSlot = nullptr;
    QVBoxLayout *_breedDetailsSlotLayout = nullptr;
    bool _saving = false;

    // Custom field values: each load takes the next number and applies its answer only while it is
    // still the latest, so the breed chosen last wins. _breedOfStoredValues holds the breed the
    // stored values belong to while another one is chosen (set by the first change, cleared by the
    // save that deletes those values or by choosing that breed again).
    int _customFieldsGeneration = 0;
    std::optional<OptionalId> _breedOfStoredValues;
};

} // namespace kinlark
