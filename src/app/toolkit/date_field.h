#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace kinlark {

class LabeledInput;

// A read-only field showing a date as "MM/dd/yyyy", or "Click to select" in grey when there is
// none, with a calendar icon at its end. It does not pick dates itself: it emits clicked() on a
// mouse press or on Enter/Space while focused, and the screen opens its date picker.
class DateField : public QWidget
{
    Q_OBJECT

public:
    explicit DateField(const QString &label, QWidget *parent = nullptr);

    void setDate(std::optional<QDate> date);
    std::optional<QDate> date() const { return _date; }
    QString displayText() const;

    QLineEdit *lineEdit() const { return _edit; }

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<QDate> _date;
    QLineEdit *_edit;
    LabeledInput *_input;
};

} // namespace kinlark
