/*
 * Builds one offspring row for the New Litter screen: a name input wrapped in a LabeledInput that
 * carries its error text, a sex dropdown whose items hold their codes as data, and a Remove
 * button. Enter in the name or on the sex is caught by this widget's own event filter and sent out
 * as enterPressed, which NewLitter handles in _onEnterInRow; Remove is sent out as
 * removeRequested, which NewLitter's _removeRow handles.
 */
#include "pages/litter/offspring_row.h"

#include "database/models/sex.h"
#include "toolkit/form_widgets.h"
#include "toolkit/labeled_input.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace kinlark {

OffspringRow::OffspringRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("offspringRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    _nameInput = new QLineEdit;
    _nameInput->setObjectName(QStringLiteral("offspringName"));
    _nameField = new LabeledInput(QStringLiteral("Name *"), _nameInput, this);
    // The name and sex fields share the row width 3 to 2; the Remove button takes no stretch.
    row->addWidget(_nameField, 3);

    _sexChoice = new QComboBox;
    _sexChoice->setObjectName(QStringLiteral("offspringSex"));
    // Each item keeps its code as item data, which sexCode() reads back; the first entry of
    // sexChoices is the one shown at first.
    for (const Sex sex : sexChoices)
        _sexChoice->addItem(sexWord(sex), kinlark::sexCode(sex));
    row->addWidget(new LabeledInput(QStringLiteral("Sex"), _sexChoice, this), 2);

    _removeButton = new QPushButton(QStringLiteral("Remove"), this);
    _removeButton->setObjectName(QStringLiteral("removeOffspringButton"));
    styleOutlinedButton(_removeButton);
    // Signal to signal: the click is passed on unchanged, and the screen decides what removal
    // means.
    connect(_removeButton, &QPushButton::clicked, this, &OffspringRow::removeRequested);
    row->addWidget(_removeButton, 0, Qt::AlignBottom);

    // Both inputs are filtered through this row, so their keys reach eventFilter before the inputs
    // handle them.
    _nameInput->installEventFilter(this);
    _sexChoice->installEventFilter(this);
}

QString OffspringRow::name() const
{
    return _nameInput->text();
}

QString OffspringRow::sexCode() const
{
    return _sexChoice->currentData().toString();
}

void OffspringRow::setNameError(const QString &text)
{
    _nameField->setErrorText(text);
}

QString OffspringRow::nameError() const
{
    return _nameField->errorText();
}

bool OffspringRow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // An open list of the sex choice takes its own Enter.
        const bool listOpen = watched == _sexChoice && _sexChoice->view()->isVisible();
        // Return and the keypad's Enter count alike.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !listOpen) {
            emit enterPressed();
            // Returning true consumes the key, so neither the line edit nor the dropdown also acts
            // on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kinlark
