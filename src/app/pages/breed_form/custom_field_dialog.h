#pragma once

#include "database/models/custom_field.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kinlark {

// The label shown for a custom field type ("Text", "Number", "Date", "Dropdown").
QString customFieldTypeLabel(CustomFieldType type);

// The working copy of one custom field definition while the user edits it. It stores nothing
// itself: "Save" emits saveRequested() and the breed form decides whether the dialog closes.
class CustomFieldDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CustomFieldDialog(const std::optional<CustomField> &field, QWidget *parent = nullptr);

    QString fieldName() const;
    CustomFieldType fieldType() const;
    bool includeInPedigree() const;
    QString optionsText() const;

    // The options typed one per line: each trimmed, empty lines dropped.
    static QStringList parseOptions(const QString &text);

signals:
    void saveRequested();

private:
    void _showOptionsForType();

    QLineEdit *_nameInput;
    QComboBox *_typeInput;
    QWidget *_optionsArea;
    QPlainTextEdit *_optionsInput;
    QCheckBox *_includeInPedigree;
};

} // namespace kinlark
