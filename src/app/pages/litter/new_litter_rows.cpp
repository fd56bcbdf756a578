// The New Litter screen: the offspring rows, the checks of "Save Litter" and the save.
#include "pages/litter/new_litter.h"

#include "database/models/counted.h"
#include "pages/litter/offspring_row.h"
#include "services/app_services.h"
#include "toolkit/brief_message.h"
#include "toolkit/navigator.h"
#include "toolkit/screen_operation.h"
#include "toolkit/scroll_into_view.h"

#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace kinlark {

OffspringRow *NewLitter::_addRow()
{
    auto *row = new OffspringRow;
    _rowsLayout->addWidget(row);
    // Shown now, not from the event loop, so that the focus can go into it at once.
    row->show();
    // The focus chain follows the rows: a new row goes after the last one, before "Add offspring".
    if (!_rows.empty()) {
        QWidget::setTabOrder(_rows.back()->removeButton(), row->nameInput());
        QWidget::setTabOrder(row->nameInput(), row->sexChoice());
        QWidget::setTabOrder(row->sexChoice(), row->removeButton());
    }
    if (_addButton) {
        QWidget::setTabOrder(row->removeButton(), _addButton);
        QWidget::setTabOrder(_addButton, _saveButton);
    }
    _rows.push_back(row);
    connect(row, &OffspringRow::enterPressed, this, [this, row] { _onEnterInRow(row); });
    connect(row, &OffspringRow::removeRequested, this, [this, row] { _removeRow(row); });
    return row;
}

void NewLitter::_removeRow(OffspringRow *row)
{
    const auto found = std::find(_rows.begin(), _rows.end(), row);
    if (found == _rows.end())
        return;
    const std::size_t index = std::size_t(found - _rows.begin());
    _rows.erase(found);
    row->hide();
    row->deleteLater();
    // A litter always has a row to type in.
    if (_rows.empty())
        _addRow();
    _rows[std::min(index, _rows.size() - 1)]->nameInput()->setFocus(Qt::OtherFocusReason);
}

// Enter in the last row adds a row; in another row it moves on to the next one.
void NewLitter::_onEnterInRow(OffspringRow *row)
{
    const auto found = std::find(_rows.begin(), _rows.end(), row);
    if (found == _rows.end())
        return;
    OffspringRow *next = std::next(found) == _rows.end() ? _addRow() : *std::next(found);
    next->nameInput()->setFocus(Qt::OtherFocusReason);
    scrollIntoView(next);
}

// The checks run in the order names, date, parents, distinct names; the first that fails is told:
// a missing name beside each input that lacks one, the others as the screen's brief message.
std::optional<LitterSave> NewLitter::_validatedLitter()
{
    bool namesGiven = true;
    for (OffspringRow *row : _rows) {
        const bool given = !row->name().isEmpty();
        row->setNameError(given ? QString() : QStringLiteral("Name is required"));
        namesGiven = namesGiven && given;
    }
    if (!namesGiven)
        return std::nullopt;
    if (!_dateOfBirth) {
        showBriefMessage(this, QStringLiteral("Please select a date of birth"));
        return std::nullopt;
    }
    LitterSave litter;
    litter.sireId = _sireId.value_or(0);
    litter.damId = _damId.value_or(0);
    litter.dateOfBirth = *_dateOfBirth;
    litter.breedId = _selectedBreedId;
    QSet<QString> names;
    for (OffspringRow *row : _rows) {
        litter.offspring.push_back({row->name(), row->sexCode()});
        // The second of two rows of one name is marked beside its input too.
        if (names.contains(row->name()))
            row->setNameError(QStringLiteral("Two offspring are named ") + row->name());
        names.insert(row->name());
    }
    const QString refusal = litterRefusal(litter);
    if (!refusal.isEmpty()) {
        showBriefMessage(this, refusal);
        return std::nullopt;
    }
    return litter;
}

// Every offspring in one transaction: a failure, or the screen closed meanwhile, leaves either the
// whole litter or nothing of it. A failure is told by the operation ("Error saving litter: ").
QCoro::Task<> NewLitter::_saveLitter()
{
    if (!_litterToSave)
        co_return;
    LitterSave litter = std::move(*_litterToSave);
    _litterToSave.reset();
    QPointer self(this);
    LitterStore store = _services.litterStore();
    auto saving = store.saveLitter(std::move(litter));
    const std::vector<Id> ids = co_await saving;
    if (!self)
        co_return;
    showBriefMessage(this,
                     QStringLiteral("Litter saved: ")
                         + counted(qsizetype(ids.size()), QStringLiteral("animal"), QStringLiteral("animals")));
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop(this, QVariant(true));
}

} // namespace kinlark
