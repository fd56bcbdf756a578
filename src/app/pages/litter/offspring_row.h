#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kinlark {

class LabeledInput;

// One offspring of a litter being entered: "Name *" (kept as typed), its sex ("Unknown", "Male",
// "Female"; "Unknown" at first) and "Remove". Enter in the name or on the sex asks for the next row
// (the screen adds one when this row is the last).
class OffspringRow : public QWidget
{
    Q_OBJECT

public:
    explicit OffspringRow(QWidget *parent = nullptr);

    QLineEdit *nameInput() const { return _nameInput; }
    QComboBox *sexChoice() const { return _sexChoice; }
    QPushButton *removeButton() const { return _removeButton; }

    QString name() const;
    // "u", "m" or "f".
    QString sexCode() const;
    // Shown under the name input; empty hides it.
    void setNameError(const QString &text);
    QString nameError() const;

signals:
    void enterPressed();
    void removeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *_nameInput;
    LabeledInput *_nameField;
    QComboBox *_sexChoice;
    QPushButton *_removeButton;
};

} // namespace kinlark
