#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace kinlark {

// An input with its label above it, inside an outlined field that may hold a leading icon and
// trailing buttons, and a red validation message below. The input's accessible name is the label,
// and the label is the input's buddy. The label shows its text as it is ("&" included, no shortcut).
class LabeledInput : public QWidget
{
    Q_OBJECT

public:
    LabeledInput(const QString &label, QWidget *input, QWidget *parent = nullptr);

    QWidget *input() const { return _input; }
    QString label() const;

    // The grey placeholder of a line edit, text edit or combo box (other inputs get it as tooltip).
    void setHint(const QString &hint);
    void setLeadingIcon(const QIcon &icon);
    // An icon-only button at the end of the field; its tooltip is its accessible name.
    QToolButton *addTrailingButton(const QIcon &icon, const QString &tooltip);
    // A decorative icon at the end of the field: no button, not focusable, silent to screen readers.
    QLabel *addTrailingIcon(const QIcon &icon);

    // Shown in red under the field (and as the input's accessible description); empty hides it.
    void setErrorText(const QString &text);
    QString errorText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFieldState(const char *state, bool on);

    QWidget *_input;
    QString _labelText;
    QLabel *_label;
    QFrame *_field;
    QHBoxLayout *_fieldLayout;
    QLabel *_leadingIcon;
    QLabel *_error;
};

} // namespace kinlark
