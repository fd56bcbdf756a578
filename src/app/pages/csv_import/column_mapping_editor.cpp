/*
 * Shows one dropdown per CSV column, a page of columnsPerPage columns at a time, and keeps the
 * user's choice for every column. The constructor pads the suggestion to the header's length,
 * copies it into the working mapping, adds pager buttons only when the header is longer than one
 * page, and shows page 0. _showPage throws away the previous page's widgets and builds the current
 * page's dropdowns. Each dropdown writes its choice into _mapping at its own column index, so
 * choices made on other pages survive paging.
 */
#include "pages/csv_import/column_mapping_editor.h"

#include "toolkit/literal_text.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kinlark {

namespace {

// Dropdown options in order: the default target at index 0, which is the fallback, then the ten
// fixed roles, then the suggestion if it is a custom field, then a field target named after the
// suggested field or the trimmed header. For example, header " Coat " with a default suggestion
// gives 12 entries, the last being field "Coat".
std::vector<ColumnTarget> targetsFor(const QString &header, const ColumnTarget &suggested)
{
    std::vector<ColumnTarget> targets{ColumnTarget{}};
    for (const ColumnRole role :
         {ColumnRole::id, ColumnRole::name, ColumnRole::sex, ColumnRole::dateOfBirth, ColumnRole::sireId,
          ColumnRole::sire, ColumnRole::damId, ColumnRole::dam, ColumnRole::breed, ColumnRole::photo})
        targets.push_back(ColumnTarget::of(role));
    const bool isField = suggested.role == ColumnRole::customField;
    if (isField)
        targets.push_back(suggested);
    // A suggested field with no breed name has already been added, so no second field entry
    // follows it.
    if (isField && suggested.breedName.isEmpty())
        return targets;
    const QString fieldName = isField ? suggested.fieldName : header.trimmed();
    // A blank header with no suggested field gets no field entry.
    if (!fieldName.isEmpty())
        targets.push_back(ColumnTarget::field(QString(), fieldName, isField ? suggested.definition : std::nullopt));
    return targets;
}

} // namespace

ColumnMappingEditor::ColumnMappingEditor(const QStringList &header, const ColumnMapping &suggested, QWidget *parent)
    : QWidget(parent), _header(header), _suggested(suggested), _layout(new QVBoxLayout(this))
{
    // Pads or truncates to the header's length, so _suggested[index] and _mapping[index] are valid
    // for every column.
    _suggested.resize(std::size_t(header.size()));
    _mapping = _suggested;
    _layout->setContentsMargins(0, 0, 0, 0);
    // For 50 columns or fewer _pageLabel stays null, and _showPage checks for that.
    if (header.size() > columnsPerPage) {
        auto *pager = new QHBoxLayout;
        _pageLabel = new QLabel(this);
        _pageLabel->setObjectName(QStringLiteral("columnPage"));
        _previous = new QPushButton(QStringLiteral("Previous columns"), this);
        _next = new QPushButton(QStringLiteral("Next columns"), this);
        pager->addWidget(_pageLabel, 1);
        pager->addWidget(_previous);
        pager->addWidget(_next);
        _layout->addLayout(pager);
        // These may ask for a page out of range; _showPage clamps it.
        connect(_previous, &QPushButton::clicked, this, [this] { _showPage(_page - 1); });
        connect(_next, &QPushButton::clicked, this, [this] { _showPage(_page + 1); });
    }
    _showPage(0);
}

void ColumnMappingEditor::_showPage(qsizetype page)
{
    // Ceiling division, for example 120 columns give (120 + 49) / 50 = 3 pages. The max keeps an
    // empty header at one page, so the clamp range stays valid.
    const qsizetype pages = std::max<qsizetype>(1, (_header.size() + columnsPerPage - 1) / columnsPerPage);
    _page = std::clamp<qsizetype>(page, 0, pages - 1);
    const qsizetype first = _page * columnsPerPage;
    // Page 2 of 120 columns gives first 100 and end 120.
    const qsizetype end = std::min(_header.size(), first + columnsPerPage);
    // The dropdowns of the page shown before go at once, so that only one page's exist.
    delete _rows;
    _rows = new QWidget(this);
    auto *form = new QFormLayout(_rows);
    form->setContentsMargins(0, 0, 0, 0);
    for (qsizetype column = first; column < end; ++column) {
        const auto index = std::size_t(column);
        // The shared list outlives this loop in the lambda below, which maps a combo index back to
        // its target.
        auto targets = std::make_shared<std::vector<ColumnTarget>>(targetsFor(_header[column], _suggested[index]));
        auto *choice = new QComboBox(_rows);
        // A blank header is titled by its one-based position, for example "Column 3".
        const QString title =
            _header[column].trimmed().isEmpty() ? QStringLiteral("Column %1").arg(column + 1) : _header[column];
        choice->setObjectName(QStringLiteral("column%1").arg(column));
        choice->setAccessibleName(title);
        for (const ColumnTarget &target : *targets)
            choice->addItem(targetLabel(target));
        const auto chosen = std::find(targets->begin(), targets->end(), _mapping[index]);
        // A mapped target that is not among the options shows as index 0, but _mapping keeps it
        // until the user changes this dropdown.
        choice->setCurrentIndex(chosen == targets->end() ? 0 : int(chosen - targets->begin()));
        auto *label = new QLabel(_rows);
        // The header is the file's text: shown as it is, never as markup or a mnemonic.
        label->setTextFormat(Qt::PlainText);
        label->setText(withLiteralAmpersands(title));
        label->setBuddy(choice);
        form->addRow(label, choice);
        connect(choice, &QComboBox::currentIndexChanged, this, [this, index, targets](int chosenIndex) {
            // The max turns the -1 of an emptied combo into the default target.
            _mapping[index] = (*targets)[std::size_t(std::max(0, chosenIndex))];
            emit mappingChanged();
        });
    }
    _layout->addWidget(_rows);
    if (_pageLabel) {
        _pageLabel->setText(QStringLiteral("Columns %1 to %2 of %3").arg(first + 1).arg(end).arg(_header.size()));
        _previous->setEnabled(_page > 0);
        _next->setEnabled(_page + 1 < pages);
    }
}

} // namespace kinlark
