#pragma once

#include <QCoroTask>
#include <QDate>

#include <optional>

class QWidget;

namespace kinlark {

// Lets the user pick a date between `first` and `last` (inclusive) in a modal dialog (objectName
// "datePicker") holding a QCalendarWidget (objectName "calendar") in the user's locale and the
// standard OK and Cancel buttons, which Qt's own translations label. `initial` is clamped into the
// range. Completes with the chosen date, or nullopt when cancelled, closed or destroyed.
QCoro::Task<std::optional<QDate>> showDatePicker(QWidget *parent, QDate initial, QDate first, QDate last);

} // namespace kinlark
