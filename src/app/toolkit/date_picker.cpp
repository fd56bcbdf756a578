#include "toolkit/date_picker.h"

#include "toolkit/dialogs.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QVBoxLayout>

namespace kinlark {
namespace {

QDialog *createDatePicker(QWidget *parent, QDate initial, QDate first, QDate last)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("datePicker"));

    auto *calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setLocale(QLocale());
    calendar->setFirstDayOfWeek(QLocale().firstDayOfWeek());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(std::clamp(initial.isValid() ? initial : QDate::currentDate(), first, last));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);

    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    calendar->setFocus();
    return dialog;
}

} // namespace

QCoro::Task<std::optional<QDate>> showDatePicker(QWidget *parent, QDate initial, QDate first, QDate last)
{
    QPointer<QDialog> dialog = createDatePicker(parent, initial, first, last);
    auto picking = execAsync(dialog);
    const int answer = co_await picking;
    if (!dialog)
        co_return std::nullopt;
    const QDate picked = dialog->findChild<QCalendarWidget *>(QStringLiteral("calendar"))->selectedDate();
    dialog->deleteLater();
    if (answer != QDialog::Accepted)
        co_return std::nullopt;
    co_return picked;
}

} // namespace kinlark
