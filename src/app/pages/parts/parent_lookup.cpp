/*
 * A parent lookup that searches for itself. It keeps a copy of an AnimalStore and a sex code, and
 * each user edit runs search, which asks the store for parents of that sex. The answers go through
 * _showResults, which stores them in _results in the same order as the list rows, so _choose can
 * map a row index back to an Animal and emit parentChosen. A counter drops answers to searches
 * that a later one has replaced. showInitialName fills the input only until the user has edited it
 * or chosen a result.
 */
#include "pages/parts/parent_lookup.h"

#include "database/animal_store.h"

#include "toolkit/icons.h"
#include "toolkit/keyboard.h"
#include "toolkit/labeled_input.h"
#include "toolkit/long_text.h"
#include "toolkit/scroll_into_view.h"
#include "toolkit/theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kinlark {

namespace {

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
        return QSize(option.rect.width(), 2 * option.fontMetrics.height() + lineGap + 2 * rowPadding);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        const QWidget *widget = option.widget;
        widget->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

        painter->save();
        const QRect text = option.rect.adjusted(12, rowPadding, -12, -rowPadding);
        const int lineHeight = option.fontMetrics.height();
        const QString name =
            option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width());
        painter->setPen(currentTheme().onSurface);
        painter->drawText(QRect(text.left(), text.top(), text.width(), lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        painter->setPen(currentTheme().onSurfaceVariant);
        painter->drawText(QRect(text.left(), text.top() + lineHeight + lineGap, text.width(), lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, index.data(detailRole).toString());
        painter->restore();
    }
};

} // namespace

ParentLookup::ParentLookup(const QString &label, QString sexCode, AnimalStore store, QWidget *parent)
    : QWidget(parent),
      _sexCode(std::move(sexCode)),
      _store(store),
      _input(new QLineEdit),
      _field(new LabeledInput(label, _input, this)),
      _resultList(new QListWidget(this))
{
    _field->setHint(QStringLiteral("Type to search..."));
    _clearButton = _field->addTrailingButton(materialIcon(QStringLiteral("close")), QStringLiteral("Clear"));
    _searchIcon = _field->addTrailingIcon(materialIcon(QStringLiteral("search")));

    _resultList->setObjectName(QStringLiteral("lookupResults"));
    _resultList->setAccessibleName(label + QStringLiteral(" results"));
    _resultList->setItemDelegate(new ResultRowDelegate(_resultList));
    _resultList->setUniformItemSizes(true);
    _resultList->setMouseTracking(true);
    _resultList->setStyleSheet(QStringLiteral("QListWidget#lookupResults { border: 1px solid %1; border-radius: 4px; }")
                                   .arg(currentTheme().outlineVariant.name()));
    _resultList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _resultList->setTextElideMode(Qt::ElideRight);
    _resultList->hide();
    dismissOnEscape(_resultList, {_input, _resultList});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(_field);
    column->addWidget(_resultList);

    connect(_input, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Set first, so a later showInitialName no longer overwrites what the user typed.
        _editedByUser = true;
        // The returned task is not awaited; the search runs on its own and signals searchFinished.
        search(text);
    });
    connect(_input, &QLineEdit::textChanged, this, &ParentLookup::_refreshTrailingIcon);
    connect(_clearButton, &QToolButton::clicked, this, [this] {
        // The chosen parent stays chosen; only the text and the list go.
        _editedByUser = true;
        _input->clear();
        // An empty search hides the list at once, without asking the store.
        search(QString());
    });
    connect(_resultList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { _choose(_resultList->row(item)); });
    connect(_resultList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { _choose(_resultList->row(item)); });
    // The filter only watches the input, for the Down key.
    _input->installEventFilter(this);
    _refreshTrailingIcon();
}

bool ParentLookup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _input && event->type() == QEvent::KeyPress && _resultList->isVisible()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        // Down moves into the list only while it is shown, focusing it and selecting its first
        // row; the key is consumed.
        _resultList->setFocus(Qt::TabFocusReason);
        _resultList->setCurrentRow(0);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> ParentLookup::search(QString text)
{
    // Each search, the empty one too, takes a new number: if "R" (1) is answered after "Re" (2)
    // began, 1 differs from 2 and that answer is dropped.
    const int generation = ++_searchGeneration;
    if (text.isEmpty()) {
        _showResults({});
        emit searchFinished();
        co_return;
    }
    // Checked after the await, since the widget may have been destroyed while the store was
    // answering.
    QPointer self(this);
    std::vector<Animal> found;
    bool answered = false;
    try {
        auto searching = _store.searchParents(text, _sexCode);
        found = co_await searching;
        answered = true;
    } catch (...) {
        // A failed search leaves the list as it was; the lookups show no messages.
    }
    if (!self)
        co_return;
    // A failed or outdated search leaves _results and the list untouched.
    if (answered && generation == _searchGeneration)
        _showResults(std::move(found));
    // Emitted after every search that ends with the widget still alive, outdated or failed ones
    // included.
    emit searchFinished();
}

void ParentLookup::showInitialName(const QString &name)
{
    if (!_editedByUser)
        _input->setText(shownInInput(name));
}

void ParentLookup::_choose(int index)
{
    // Indexes outside _results are ignored, as is -1 from row() for an item not in the list.
    if (index < 0 || std::size_t(index) >= _results.size())
        return;
    // Copied, not referenced: search(QString()) below replaces _results, which would leave a
    // reference dangling.
    const Animal chosen = _results[std::size_t(index)];
    _editedByUser = true;
    // setText does not fire textEdited, so showing the chosen name starts no new search.
    _input->setText(shownInInput(chosen.name));
    search(QString());
    emit parentChosen(chosen);
}

void ParentLookup::_showResults(std::vector<Animal> animals)
{
    // _results and the list rows stay in the same order; _choose depends on it.
    _results = std::move(animals);
    _resultList->clear();
    for (const Animal &animal : _results) {
        auto *item = new QListWidgetItem(animal.name, _resultList);
        item->setData(detailRole, lookupDetailLine(animal));
        item->setData(Qt::AccessibleTextRole, animal.name + QStringLiteral(", ") + lookupDetailLine(animal));
    }
    _resultList->setVisible(!_results.empty());
    if (_results.empty())
        return;
    // As tall as its rows, up to the limit; taller content scrolls inside.
    int contentHeight = 2 * _resultList->frameWidth();
    for (int row = 0; row < _resultList->count(); ++row)
        contentHeight += _resultList->sizeHintForRow(row);
    // The cap is maximumListHeight; longer lists scroll inside it.
    _resultList->setFixedHeight(std::min(contentHeight, maximumListHeight));
    scrollIntoView(_resultList);
}

void ParentLookup::_refreshTrailingIcon()
{
    const bool hasText = !_input->text().isEmpty();
    _clearButton->setVisible(hasText);
    _searchIcon->setVisible(!hasText);
}

QString lookupDetailLine(const Animal &animal)
{
    // Example output: "ID: 17 - 04/23/2021"; an animal with no id shows 0.
    return QStringLiteral("ID: ") + QString::number(animal.id.value_or(0)) + QStringLiteral(" - ")
        + animal.dateOfBirth.date().toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace kinlark
