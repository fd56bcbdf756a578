/*
 * Reads and writes the fixed-width ISO text form of LocalDateTime, and orders its values. parseIso
 * checks each field at a fixed position with digits and isAt, and accepts a text only when its
 * length matches one of its forms exactly; toIsoString always writes milliseconds and adds
 * microseconds only when they are not zero. Values compare by Julian day first, then by
 * microseconds since midnight.
 */
#include "database/models/local_date_time.h"

namespace kinlark {

namespace {

// Reads exactly `width` decimal digits at `position`.
std::optional<int> digits(QStringView text, qsizetype position, qsizetype width)
{
    // Checking the bounds first means a text that is too short gives nullopt rather than reading
    // past its end.
    if (position + width > text.size())
        return std::nullopt;
    int value = 0;
    for (qsizetype i = position; i < position + width; ++i) {
        const QChar c = text[i];
        // Only ASCII digits are accepted; a sign or any other character rejects the whole text.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

bool isAt(QStringView text, qsizetype position, char c)
{
    return position < text.size() && text[position] == QLatin1Char(c);
}

} // namespace

LocalDateTime::LocalDateTime(QDate date, int hour, int minute, int second, int microsecond)
    : _date(date), _hour(hour), _minute(minute), _second(second), _microsecond(microsecond)
{}

std::optional<LocalDateTime> LocalDateTime::parseIso(QStringView text)
{
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    if (!year || !month || !day || !isAt(text, 4, '-') || !isAt(text, 7, '-'))
        return std::nullopt;
    // QDate refuses impossible days, so "2021-02-30" gives nullopt.
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    // The length picks the form: 10 is a date alone, 16 adds minutes, 19 adds seconds, and 21 to
    // 26 add a fraction; any other length fails one of the checks below.
    if (text.size() == 10)
        return LocalDateTime(date);

    if (!isAt(text, 10, 'T') && !isAt(text, 10, ' '))
        return std::nullopt;
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    if (!hour || !minute || !isAt(text, 13, ':') || *hour > 23 || *minute > 59)
        return std::nullopt;
    if (text.size() == 16)
        return LocalDateTime(date, *hour, *minute);

    const auto second = digits(text, 17, 2);
    if (!isAt(text, 16, ':') || !second || *second > 59)
        return std::nullopt;
    if (text.size() == 19)
        return LocalDateTime(date, *hour, *minute, *second);

    // The fraction runs to the end of the text: "2020-01-01T10:00:05.5" is 21 long, so
    // fractionLength is 1.
    const qsizetype fractionLength = text.size() - 20;
    if (!isAt(text, 19, '.') || fractionLength < 1 || fractionLength > 6)
        return std::nullopt;
    const auto fraction = digits(text, 20, fractionLength);
    if (!fraction)
        return std::nullopt;
    int microsecond = *fraction;
    // The fraction is padded to six digits: ".5" becomes 500000 µs and ".123" becomes 123000.
    for (qsizetype i = fractionLength; i < 6; ++i)
        microsecond *= 10;
    return LocalDateTime(date, *hour, *minute, *second, microsecond);
}

QString LocalDateTime::toIsoString() const
{
    // For 1250 µs this writes ".001" and then "250", giving "…:00.001250"; for 0 µs it ends at
    // ".000".
    QString text = _date.toString(QStringLiteral("yyyy-MM-dd"))
        + QStringLiteral("T%1:%2:%3.%4")
              .arg(_hour, 2, 10, QLatin1Char('0'))
              .arg(_minute, 2, 10, QLatin1Char('0'))
              .arg(_second, 2, 10, QLatin1Char('0'))
              .arg(_microsecond / 1000, 3, 10, QLatin1Char('0'));
    if (_microsecond % 1000 != 0)
        text += QStringLiteral("%1").arg(_microsecond % 1000, 3, 10, QLatin1Char('0'));
    return text;
}

std::int64_t LocalDateTime::timeOfDay() const
{
    // For example, 01:00:00 gives 3 600 000 000.
    return ((std::int64_t(_hour) * 60 + _minute) * 60 + _second) * 1'000'000 + _microsecond;
}

std::strong_ordering operator<=>(const LocalDateTime &a, const LocalDateTime &b)
{
    // The date decides first, so the time of day only breaks ties within one day.
    if (auto byDay = a._date.toJulianDay() <=> b._date.toJulianDay(); byDay != 0)
        return byDay;
    return a.timeOfDay() <=> b.timeOfDay();
}

} // namespace kinlark
