/*
 * Runs a modal calendar dialog asynchronously. createDatePicker builds a locale-aware
 * QCalendarWidget limited to the range and restyles its weekends and month arrows. It connects OK,
 * Cancel and activated, which fires on Enter or a double-click on a day, to accept or reject.
 * showDatePicker awaits execAsync, reads the selected date before scheduling the dialog's
 * deletion, and returns that date only when the dialog was accepted.
 */
#include "toolkit/date_picker.h"

#include "toolkit/dialogs.h"
#include "toolkit/icons.h"
#include "toolkit/theme.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace kinlark {
namespace {

// Plain weekends and chevrons for the month arrows instead of the style's red days and green arrows.
void styleCalendar(QCalendarWidget *calendar)
{
    // Monday's format serves as the plain look that Saturday and Sunday copy.
    const QTextCharFormat weekday = calendar->weekdayTextFormat(Qt::Monday);
    calendar->setWeekdayTextFormat(Qt::Saturday, weekday);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekday);
    const QColor arrows = currentTheme().onSurfaceVariant;
    // The arrow buttons are looked up by Qt's internal object names; when one is not found, its
    // default arrow stays.
    if (auto *previous = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")))
        previous->setIcon(materialIcon(QStringLiteral("chevron_left"), arrows));
    if (auto *next = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")))
        next->setIcon(materialIcon(QStringLiteral("chevron_right"), arrows));
}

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
    // std::clamp needs first ≤ last. Example: with no initial date and a range that ends before
    // today, `last` is selected.
    calendar->setSelectedDate(std::clamp(initial.isValid() ? initial : QDate::currentDate(), first, last));
    styleCalendar(calendar);

    // Standard buttons, so that Qt's own translations label them.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    for (QAbstractButton *button : buttons->buttons()) {
        // Drops the icons some styles put on the standard buttons.
        button->setIcon(QIcon());
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setFlat(true);
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);

    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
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
    // The dialog was destroyed while open, for instance with its parent. This is checked before
    // findChild dereferences it.
    if (!dialog)
        co_return std::nullopt;
    // Read before deleteLater. The calendar is always found, as createDatePicker names it
    // "calendar".
    const QDate picked = dialog->findChild<QCalendarWidget *>(QStringLiteral("calendar"))->selectedDate();
    dialog->deleteLater();
    // A cancelled dialog still had its date read, but that date is dropped here.
    if (answer != QDialog::Accepted)
        co_return std::nullopt;
    co_return picked;
}

} // namespace kinlark
