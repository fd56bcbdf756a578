/*
 * Builds the dialog for adding or editing one custom field definition: a name, a type chosen from
 * a combo box, an options area for dropdowns, and an include-in-pedigree checkbox. Each combo item
 * stores its type's enum value as item data, and fieldType() reads that data back, so the visible
 * labels play no part in what is returned. The options area is visible only while Dropdown is
 * selected, and it is shown or hidden again whenever the selection changes. Save only emits
 * saveRequested() and Cancel rejects, so the caller reads the getters and decides when to accept.
 */
#include "pages/breed_form/custom_field_dialog.h"

#include "toolkit/labeled_input.h"
#include "toolkit/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kinlark {

namespace {

// The order of the items in the type combo; for a new field, the first one (Text) is selected.
constexpr CustomFieldType allTypes[] = {CustomFieldType::text, CustomFieldType::number, CustomFieldType::date,
                                        CustomFieldType::dropdown};

// The pixel height of the given number of text lines, plus the document margin on both sides and
// the widget's top and bottom margins. For example, a line spacing of 17, 5 lines, a document
// margin of 4 and margins of 1 and 1 give 85 + 8 + 2 = 95.
int linesHigh(const QPlainTextEdit *edit, int lines)
{
    const QMargins margins = edit->contentsMargins();
    return edit->fontMetrics().lineSpacing() * lines + int(2 * edit->document()->documentMargin()) + margins.top()
        + margins.bottom();
}

} // namespace

QString customFieldTypeLabel(CustomFieldType type)
{
    switch (type) {
    case CustomFieldType::text:
        return QStringLiteral("Text");
    case CustomFieldType::number:
        return QStringLiteral("Number");
    case CustomFieldType::date:
        return QStringLiteral("Date");
    case CustomFieldType::dropdown:
        return QStringLiteral("Dropdown");
    }
    // Reached only by a value outside the four enumerators, such as one cast from a stray integer.
    return QStringLiteral("Text");
}

CustomFieldDialog::CustomFieldDialog(const std::optional<CustomField> &field, QWidget *parent)
    : QDialog(parent),
      _nameInput(new QLineEdit(this)),
      _typeInput(new QComboBox(this)),
      _optionsArea(new QWidget(this)),
      _optionsInput(new QPlainTextEdit(_optionsArea)),
      _includeInPedigree(new QCheckBox(QStringLiteral("Include in Pedigree"), this))
{
    setObjectName(QStringLiteral("customFieldDialog"));
    // The same title serves as the window title and as the enlarged heading.
    const QString title = field ? QStringLiteral("Edit Custom Field") : QStringLiteral("Add Custom Field");
    setWindowTitle(title);
    setMinimumWidth(400);

    auto *heading = new QLabel(title, this);
    QFont headingFont = heading->font();
    // The heading is 1.4 times the label's default point size; for example, 10 pt becomes 14 pt.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);

    _nameInput->setObjectName(QStringLiteral("fieldNameInput"));
    _typeInput->setObjectName(QStringLiteral("fieldTypeInput"));
    for (CustomFieldType type : allTypes)
        _typeInput->addItem(customFieldTypeLabel(type), int(type));

    auto *optionsCaption = new QLabel(QStringLiteral("Dropdown Options (one per line):"), _optionsArea);
    QFont captionFont = optionsCaption->font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 0.9);
    optionsCaption->setFont(captionFont);
    QPalette grey = optionsCaption->palette();
    grey.setColor(QPalette::WindowText, currentTheme().onSurfaceVariant);
    optionsCaption->setPalette(grey);
    optionsCaption->setBuddy(_optionsInput);
    _optionsInput->setObjectName(QStringLiteral("dropdownOptionsInput"));
    _optionsInput->setAccessibleName(QStringLiteral("Dropdown Options"));
    _optionsInput->setPlaceholderText(QStringLiteral("Option 1\nOption 2\nOption 3"));
    // Tab moves focus to the next control instead of typing a tab into the options.
    _optionsInput->setTabChangesFocus(true);
    // The options box has a fixed height of five lines, whatever the number of options.
    _optionsInput->setFixedHeight(linesHigh(_optionsInput, 5));
    auto *optionsLayout = new QVBoxLayout(_optionsArea);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    optionsLayout->addWidget(optionsCaption);
    optionsLayout->addWidget(_optionsInput);

    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto *saveButton = new QPushButton(QStringLiteral("Save"), this);
    // Save is the default button, so Enter triggers it. Cancel is kept from becoming the default
    // while it has focus.
    saveButton->setDefault(true);
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &CustomFieldDialog::saveRequested);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(saveButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(new LabeledInput(QStringLiteral("Field Name *"), _nameInput, this));
    layout->addWidget(new LabeledInput(QStringLiteral("Field Type"), _typeInput, this));
    layout->addWidget(_optionsArea);
    layout->addWidget(_includeInPedigree);
    layout->addStretch();
    layout->addLayout(buttons);

    // Editing fills the inputs from the field. The stored options are joined one per line, the
    // reverse of parseOptions.
    if (field) {
        _nameInput->setText(field->fieldName);
        _typeInput->setCurrentIndex(_typeInput->findData(int(field->fieldType)));
        _includeInPedigree->setChecked(field->includeInPedigree);
        if (field->dropdownOptions)
            _optionsInput->setPlainText(field->dropdownOptions->join(QLatin1Char('\n')));
    }
    // The handler is connected after the type has been filled in, and the explicit call then sets
    // the options area for the initial type.
    connect(_typeInput, &QComboBox::currentIndexChanged, this, &CustomFieldDialog::_showOptionsForType);
    _showOptionsForType();
}

QString CustomFieldDialog::fieldName() const
{
    return _nameInput->text();
}

CustomFieldType CustomFieldDialog::fieldType() const
{
    // Reads the enum back from the current item's data rather than from its label.
    return CustomFieldType(_typeInput->currentData().toInt());
}

bool CustomFieldDialog::includeInPedigree() const
{
    return _includeInPedigree->isChecked();
}

QString CustomFieldDialog::optionsText() const
{
    return _optionsInput->toPlainText();
}

// Splits on newlines, trims each line, and drops lines that end up empty. For example, " A \n\n B"
// gives ["A", "B"]. Duplicates are kept, and empty text gives an empty list.
QStringList CustomFieldDialog::parseOptions(const QString &text)
{
    QStringList options;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString option = line.trimmed();
        if (!option.isEmpty())
            options.append(option);
    }
    return options;
}

void CustomFieldDialog::_showOptionsForType()
{
    // Hiding the area keeps its text, so switching back to Dropdown shows it as typed.
    _optionsArea->setVisible(fieldType() == CustomFieldType::dropdown);
    // Resizes the dialog to fit, so it shrinks or grows as the options area hides or shows.
    adjustSize();
}

} // namespace kinlark
