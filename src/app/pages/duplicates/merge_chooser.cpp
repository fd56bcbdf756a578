/*
 * Builds a dialog with one row of two radio buttons for each animal field or custom value in which
 * the two animals differ, and turns the checked buttons into an AnimalMerge. _choices holds every
 * row: first the built-in fields from addAnimalChoices, then the differing custom values.
 * _customChoice maps each custom value to its row, or to -1. merge() starts from a copy of the
 * first animal, applies each row whose second button is checked and adds the custom values, so it
 * reflects the buttons whenever it is called.
 */
#include "pages/duplicates/merge_chooser.h"

#include "pages/duplicates/duplicate_texts.h"
#include "toolkit/literal_text.h"
#include "toolkit/plain_label.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kinlark {

namespace {

// Used only for custom values; a name is shown through nameOrNone instead.
QString valueOrNone(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("No value") : value;
}

} // namespace

// The removed id falls back to 0 when the second animal has none.
MergeChooser::MergeChooser(const DuplicateCandidate &pair, std::vector<CustomValueChoice> customValues, QWidget *parent)
    : QDialog(parent),
      _first(pair.first.animal),
      _removed(pair.second.animal.id.value_or(0)),
      _customValues(std::move(customValues))
{
    setObjectName(QStringLiteral("mergeChooser"));
    setWindowTitle(QStringLiteral("Merge Animals"));

    addAnimalChoices(pair.first, pair.second);
    for (const CustomValueChoice &custom : _customValues) {
        // Equal custom values get no row but still get a -1 entry, so _customChoice stays
        // index-aligned with _customValues.
        if (custom.first == custom.second) {
            _customChoice.push_back(-1);
            continue;
        }
        _customChoice.push_back(int(_choices.size()));
        // Custom rows have no takeSecond; merge() resolves them through _customChoice instead.
        _choices.push_back({custom.field.fieldName, valueOrNone(custom.first), valueOrNone(custom.second), {}});
    }

    auto *intro = plainLabel(
        QStringLiteral("\"%1\" is kept and takes over every offspring of the other, which is removed. Choose the "
                       "values to keep.")
            .arg(pair.first.animal.name),
        this);
    intro->setObjectName(QStringLiteral("mergeIntro"));

    auto *values = new QWidget;
    auto *grid = new QGridLayout(values);
    grid->setHorizontalSpacing(24);
    grid->addWidget(plainLabel(QStringLiteral("First animal"), values), 0, 1);
    grid->addWidget(plainLabel(QStringLiteral("Second animal"), values), 0, 2);
    int row = 1;
    // Rows are walked by reference so that each Choice keeps the button group that secondChosen
    // later reads.
    for (Choice &choice : _choices) {
        grid->addWidget(plainLabel(choice.label, values), row, 0);
        auto *first = new QRadioButton(withLiteralAmpersands(choice.firstText), values);
        auto *second = new QRadioButton(withLiteralAmpersands(choice.secondText), values);
        first->setObjectName(QStringLiteral("first:") + choice.label);
        second->setObjectName(QStringLiteral("second:") + choice.label);
        first->setAccessibleName(choice.label + QStringLiteral(": ") + choice.firstText);
        second->setAccessibleName(choice.label + QStringLiteral(": ") + choice.secondText);
        // A QButtonGroup is exclusive by default, so checking one button of the row unchecks the
        // other.
        choice.group = new QButtonGroup(this);
        choice.group->addButton(first);
        choice.group->addButton(second);
        // Starting every row on the first value means an untouched dialog keeps the first animal
        // unchanged.
        first->setChecked(true);
        grid->addWidget(first, row, 1);
        grid->addWidget(second, row, 2);
        ++row;
    }
    // With no row to show, a single label spans all three columns in row 1.
    if (_choices.empty())
        grid->addWidget(plainLabel(QStringLiteral("The two animals hold the same values."), values), row, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // The rows stay together at the top; the room left over goes below them.
    grid->setRowStretch(row + 1, 1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(values);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *merge = new QPushButton(QStringLiteral("Merge"), this);
    merge->setObjectName(QStringLiteral("mergeButton"));
    // Enter presses Cancel. With autoDefault off, Merge does not become the default when it gets
    // focus.
    cancel->setDefault(true);
    merge->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(merge, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(merge);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(intro);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    resize(620, 460);
}

MergeChooser::~MergeChooser() = default;

void MergeChooser::addAnimalChoices(const DuplicateSide &first, const DuplicateSide &second)
{
    const Animal &a = first.animal;
    const Animal &b = second.animal;
    // offer adds a row only when differ is true. Each takeSecond lambda captures b by value and
    // copies one field from it.
    const auto offer = [this](bool differ, QString label, QString firstText, QString secondText,
                              std::function<void(Animal &)> takeSecond) {
        if (differ)
            _choices.push_back({std::move(label), std::move(firstText), std::move(secondText), std::move(takeSecond)});
    };
    offer(a.name != b.name, QStringLiteral("Name"), a.name, b.name, [b](Animal &kept) { kept.name = b.name; });
    offer(a.sex != b.sex, QStringLiteral("Sex"), sexWord(sexOfCode(a.sex)), sexWord(sexOfCode(b.sex)),
          [b](Animal &kept) { kept.sex = b.sex; });
    offer(a.dateOfBirth != b.dateOfBirth, QStringLiteral("Date of Birth"), birthText(a.dateOfBirth),
          birthText(b.dateOfBirth), [b](Animal &kept) { kept.dateOfBirth = b.dateOfBirth; });
    // A missing id and 0 compare equal, so an unset sire and a sire id of 0 give no row.
    offer(a.sireId.value_or(0) != b.sireId.value_or(0), QStringLiteral("Sire"), nameOrNone(first.sireName),
          nameOrNone(second.sireName), [b](Animal &kept) { kept.sireId = b.sireId; });
    offer(a.damId.value_or(0) != b.damId.value_or(0), QStringLiteral("Dam"), nameOrNone(first.damName),
          nameOrNone(second.damName), [b](Animal &kept) { kept.damId = b.damId; });
    offer(a.breedId.value_or(0) != b.breedId.value_or(0), QStringLiteral("Breed"), nameOrNone(first.breedName),
          nameOrNone(second.breedName), [b](Animal &kept) { kept.breedId = b.breedId; });
    // A missing photo and an empty path compare equal here, just as photoText shows both as "No
    // photo".
    offer(a.photoPath.value_or(QString()) != b.photoPath.value_or(QString()), QStringLiteral("Photo"),
          photoText(a.photoPath), photoText(b.photoPath), [b](Animal &kept) { kept.photoPath = b.photoPath; });
}

QStringList MergeChooser::offeredValues() const
{
    QStringList labels;
    for (const Choice &choice : _choices)
        labels << choice.label;
    return labels;
}

bool MergeChooser::secondChosen(const Choice &choice) const
{
    // The second button is the last of the two added to the group. A row without a group counts as
    // the first one chosen.
    return choice.group && choice.group->buttons().last()->isChecked();
}

AnimalMerge MergeChooser::merge() const
{
    AnimalMerge merge;
    merge.kept = _first;
    merge.removed = _removed;
    for (const Choice &choice : _choices) {
        // Custom rows have no takeSecond and are skipped here.
        if (choice.takeSecond && secondChosen(choice))
            choice.takeSecond(merge.kept);
    }
    for (std::size_t index = 0; index < _customValues.size(); ++index) {
        const CustomValueChoice &custom = _customValues[index];
        const int choice = _customChoice[index];
        // For example, custom values "red" and "blue" with the second button checked keep "blue".
        // A value the animals share (-1) keeps the first text.
        const QString &text = choice >= 0 && secondChosen(_choices[std::size_t(choice)]) ? custom.second : custom.first;
        // An empty chosen text adds no entry to customValues.
        if (!text.isEmpty())
            merge.customValues.push_back({custom.field.id.value_or(0), text});
    }
    return merge;
}

} // namespace kinlark
