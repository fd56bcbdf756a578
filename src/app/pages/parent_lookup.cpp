#include "pages/parent_lookup.h"

#include "toolkit/icons.h"
#include "toolkit/labeled_input.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kinlark {

ParentLookup::ParentLookup(QLineEdit *input, const QString &label, QWidget *parent)
    : QWidget(parent), _input(input), _field(new LabeledInput(label, input, this)), _results(new QListWidget(this))
{
    _field->setHint(QStringLiteral("Type to search..."));
    _clearButton = _field->addTrailingButton(materialIcon(QStringLiteral("close")), QStringLiteral("Clear"));
    _searchIcon = _field->addTrailingButton(materialIcon(QStringLiteral("search")), QStringLiteral("Search"));
    _searchIcon->setFocusPolicy(Qt::NoFocus);
    _searchIcon->setAttribute(Qt::WA_TransparentForMouseEvents);

    _results->setObjectName(QStringLiteral("lookupResults"));
    _results->setAccessibleName(label + QStringLiteral(" results"));
    _results->setFrameShape(QFrame::StyledPanel);
    _results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _results->setTextElideMode(Qt::ElideRight);
    _results->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(_field);
    column->addWidget(_results);

    connect(_input, &QLineEdit::textEdited, this, &ParentLookup::textEdited);
    connect(_input, &QLineEdit::textChanged, this, &ParentLookup::_refreshTrailingIcon);
    connect(_clearButton, &QToolButton::clicked, this, [this] {
        _input->clear();
        emit cleared();
    });
    connect(_results, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { emit resultChosen(_results->row(item)); });
    connect(_results, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { emit resultChosen(_results->row(item)); });
    _refreshTrailingIcon();
}

void ParentLookup::showResults(const std::vector<Animal> &animals)
{
    _results->clear();
    for (const Animal &animal : animals)
        _results->addItem(animal.name + QLatin1Char('\n') + lookupDetailLine(animal));
    _results->setVisible(!animals.empty());
    if (animals.empty())
        return;
    // As tall as its rows, up to the limit; taller content scrolls inside.
    int contentHeight = 2 * _results->frameWidth();
    for (int row = 0; row < _results->count(); ++row)
        contentHeight += _results->sizeHintForRow(row);
    _results->setFixedHeight(std::min(contentHeight, maximumListHeight));
}

void ParentLookup::_refreshTrailingIcon()
{
    const bool hasText = !_input->text().isEmpty();
    _clearButton->setVisible(hasText);
    _searchIcon->setVisible(!hasText);
}

QString lookupDetailLine(const Animal &animal)
{
    return QStringLiteral("ID: ") + QString::number(animal.id.value_or(0)) + QStringLiteral(" - ")
           + animal.dateOfBirth.date().toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace kinlark
