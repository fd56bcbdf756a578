#include "pages/csv_import/column_mapping_editor.h"

#include "toolkit/literal_text.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include <algorithm>

namespace kinlark {

namespace {

std::vector<ColumnTarget> targetsFor(const QString &header, const ColumnTarget &suggested)
{
    std::vector<ColumnTarget> targets{ColumnTarget{}};
    for (const ColumnRole role :
         {ColumnRole::id, ColumnRole::name, ColumnRole::sex, ColumnRole::dateOfBirth, ColumnRole::sireId,
          ColumnRole::sire, ColumnRole::damId, ColumnRole::dam, ColumnRole::breed, ColumnRole::photo})
        targets.push_back(ColumnTarget::of(role));
    if (suggested.role == ColumnRole::customField && !suggested.breedName.isEmpty())
        targets.push_back(suggested);
    const bool isField = suggested.role == ColumnRole::customField;
    const QString fieldName = isField ? suggested.fieldName : header.trimmed();
    if (!fieldName.isEmpty())
        targets.push_back(ColumnTarget::field(QString(), fieldName, isField ? suggested.definition : std::nullopt));
    return targets;
}

} // namespace

ColumnMappingEditor::ColumnMappingEditor(const QStringList &header, const ColumnMapping &suggested, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QFormLayout(this);
    for (qsizetype column = 0; column < header.size(); ++column) {
        const ColumnTarget guess =
            std::size_t(column) < suggested.size() ? suggested[std::size_t(column)] : ColumnTarget{};
        std::vector<ColumnTarget> targets = targetsFor(header[column], guess);
        auto *choice = new QComboBox(this);
        const QString title =
            header[column].trimmed().isEmpty() ? QStringLiteral("Column %1").arg(column + 1) : header[column];
        choice->setObjectName(QStringLiteral("column%1").arg(column));
        choice->setAccessibleName(title);
        for (const ColumnTarget &target : targets)
            choice->addItem(targetLabel(target));
        const auto chosen = std::find(targets.begin(), targets.end(), guess);
        choice->setCurrentIndex(chosen == targets.end() ? 0 : int(chosen - targets.begin()));
        auto *label = new QLabel(this);
        // The header is the file's text: shown as it is, never as markup or a mnemonic.
        label->setTextFormat(Qt::PlainText);
        label->setText(withLiteralAmpersands(title));
        label->setBuddy(choice);
        layout->addRow(label, choice);
        connect(choice, &QComboBox::currentIndexChanged, this, &ColumnMappingEditor::mappingChanged);
        _choices.push_back(choice);
        _targets.push_back(std::move(targets));
    }
}

ColumnMapping ColumnMappingEditor::mapping() const
{
    ColumnMapping mapping;
    for (std::size_t column = 0; column < _choices.size(); ++column)
        mapping.push_back(_targets[column][std::size_t(std::max(0, _choices[column]->currentIndex()))]);
    return mapping;
}

} // namespace kinlark
