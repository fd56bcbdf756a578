#pragma once

#include <QDate>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace kinlark {

// A local wall-clock date and time to the microsecond, with no zone: the stored form of a date of
// birth. QDateTime would lose the microseconds.
class LocalDateTime
{
public:
    LocalDateTime() = default;
    LocalDateTime(QDate date, int hour = 0, int minute = 0, int second = 0, int microsecond = 0);

    // Local midnight of `date`.
    static LocalDateTime fromDate(QDate date) { return LocalDateTime(date); }

    // Reads "yyyy-MM-dd" alone (local midnight) or followed by "T" (or a blank) and
    // "HH:mm", "HH:mm:ss" or "HH:mm:ss" with a fraction of 1 to 6 digits. Nothing else.
    static std::optional<LocalDateTime> parseIso(QStringView text);

    // "yyyy-MM-ddTHH:mm:ss.zzz", followed by three more digits only when the microseconds are not 0.
    QString toIsoString() const;

    bool isValid() const { return _date.isValid(); }
    QDate date() const { return _date; }
    int hour() const { return _hour; }
    int minute() const { return _minute; }
    int second() const { return _second; }
    int microsecond() const { return _microsecond; }

    // Microseconds since the start of the day.
    std::int64_t timeOfDay() const;

    friend bool operator==(const LocalDateTime &, const LocalDateTime &) = default;
    friend std::strong_ordering operator<=>(const LocalDateTime &a, const LocalDateTime &b);

private:
    QDate _date;
    int _hour = 0;
    int _minute = 0;
    int _second = 0;
    int _microsecond = 0;
};

} // namespace kinlark
