/*
 * Shows animals under a text input supplied by its owner, who also does the searching and passes
 * the results to showResults. Each result is painted in two lines by ResultRowDelegate: the name,
 * then the detail line from lookupDetailLine kept in the item's Qt::UserRole data. User edits, the
 * clear button and a chosen row are only passed on as signals. The clear and search icons swap on
 * every change of the input's text.
 */
#include "pages/parent_lookup.h"

#include "toolkit/icons.h"
#include "toolkit/keyboard.h"
#include "toolkit/labeled_input.h"
#include "toolkit/scroll_into_view.h"
#include "toolkit/theme.h"

#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kinlark {

namespace {

// Pixels of padding above and below a row's text, and between its two lines.
constexpr int rowPadding = 8;
constexpr int lineGap = 2;
constexpr int detailRole = Qt::UserRole;

// A result row: the name, and under it the id and date of birth in grey.
class ResultRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Every row has the same height, two text lines plus the gap and padding: with a font 16
        // pixels high that is 2 × 16 + 2 + 2 × 8 = 50.
        return QSize(option.rect.width(), 2 * option.fontMetrics.height() + lineGap + 2 * rowPadding);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // The style draws only the row's background (hover, selection) with the text left out; the
        // two lines are then painted by hand.
        background.text.clear();
        const QWidget *widget = option.widget;
        widget->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

        painter->save();
        // The text is inset 12 pixels on each side and by the padding above and below.
        const QRect text = option.rect.adjusted(12, rowPadding, -12, -rowPadding);
        const int lineHeight = option.fontMetrics.height();
        // The name is cut off with an ellipsis on the right when wider than the row.
        const QString name = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width());
        painter->setPen(currentTheme().onSurface);
        painter->drawText(QRect(text.left(), text.top(), text.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        painter->setPen(currentTheme().onSurfaceVariant);
        painter->drawText(QRect(text.left(), text.top() + lineHeight + lineGap, text.width(), lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, index.data(detailRole).toString());
        painter->restore();
    }
};

} // namespace

ParentLookup::ParentLookup(QLineEdit *input, const QString &label, QWidget *parent)
    : QWidget(parent), _input(input), _field(new LabeledInput(label, input, this)), _results(new QListWidget(this))
{
    _field->setHint(QStringLiteral("Type to search..."));
    _clearButton = _field->addTrailingButton(materialIcon(QStringLiteral("close")), QStringLiteral("Clear"));
    _searchIcon = _field->addTrailingIcon(materialIcon(QStringLiteral("search")));

    _results->setObjectName(QStringLiteral("lookupResults"));
    _results->setAccessibleName(label + QStringLiteral(" results"));
    _results->setItemDelegate(new ResultRowDelegate(_results));
    // Uniform sizes hold because sizeHint gives the same height to every row.
    _results->setUniformItemSizes(true);
    // Mouse tracking lets hover states reach the delegate while no button is pressed.
    _results->setMouseTracking(true);
    _results->setStyleSheet(QStringLiteral("QListWidget#lookupResults { border: 1px solid %1; border-radius: 4px; }")
                                .arg(currentTheme().outlineVariant.name()));
    _results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _results->setTextElideMode(Qt::ElideRight);
    _results->hide();
    dismissOnEscape(_results, {_input, _results});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(_field);
    column->addWidget(_results);

    // textEdited fires only for the user's edits, not for setText; the icon instead follows
    // textChanged, so it also tracks text set in code.
    connect(_input, &QLineEdit::textEdited, this, &ParentLookup::textEdited);
    connect(_input, &QLineEdit::textChanged, this, &ParentLookup::_refreshTrailingIcon);
    connect(_clearButton, &QToolButton::clicked, this, [this] {
        // clear() fires textChanged but not textEdited, so the owner learns of it only through
        // cleared.
        _input->clear();
        emit cleared();
    });
    // A click and an activation (Enter or a double click) both report the row's index, which
    // matches the owner's list order because showResults adds rows in the given order.
    connect(_results, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { emit resultChosen(_results->row(item)); });
    connect(_results, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { emit resultChosen(_results->row(item)); });
    _refreshTrailingIcon();
}

void ParentLookup::showResults(const std::vector<Animal> &animals)
{
    // clear() deletes the previous items.
    _results->clear();
    for (const Animal &animal : animals) {
        auto *item = new QListWidgetItem(animal.name, _results);
        item->setData(detailRole, lookupDetailLine(animal));
        item->setData(Qt::AccessibleTextRole, animal.name + QStringLiteral(", ") + lookupDetailLine(animal));
    }
    _results->setVisible(!animals.empty());
    if (animals.empty())
        return;
    // As tall as its rows, up to the limit; taller content scrolls inside.
    int contentHeight = 2 * _results->frameWidth();
    for (int row = 0; row < _results->count(); ++row)
        contentHeight += _results->sizeHintForRow(row);
    _results->setFixedHeight(std::min(contentHeight, maximumListHeight));
    scrollIntoView(_results);
}

void ParentLookup::_refreshTrailingIcon()
{
    const bool hasText = !_input->text().isEmpty();
    _clearButton->setVisible(hasText);
    _searchIcon->setVisible(!hasText);
}

QString lookupDetailLine(const Animal &animal)
{
    // An animal with no id shows 0.
    return QStringLiteral("ID: ") + QString::number(animal.id.value_or(0)) + QStringLiteral(" - ")
           + animal.dateOfBirth.date().toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace kinlark
