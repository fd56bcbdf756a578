/*
 * Reads and writes spreadsheet cell values for import and export. A date is tried first as a
 * stored ISO value, then as three digit runs split by one repeated separator, then as words with
 * an English month name. dateShape reports which day and month orders a cell allows, while
 * readDate picks one using the file's DateOrder. sexCode maps a word to "m", "f" or "u", and the
 * formula guard functions add or strip one leading "'" on texts a spreadsheet would run as
 * formulas.
 */
#include "exchange/cell_values.h"

#include "database/models/sex.h"

#include <QDate>

#include <algorithm>
#include <array>

namespace kinlark {

namespace {

// English month names and their abbreviations ("Sept" too), January first.
constexpr const char16_t *monthNames[12][3] = {
    {u"january", u"jan", nullptr}, {u"february", u"feb", nullptr}, {u"march", u"mar", nullptr},
    {u"april", u"apr", nullptr},   {u"may", nullptr, nullptr},     {u"june", u"jun", nullptr},
    {u"july", u"jul", nullptr},    {u"august", u"aug", nullptr},   {u"september", u"sep", u"sept"},
    {u"october", u"oct", nullptr}, {u"november", u"nov", nullptr}, {u"december", u"dec", nullptr},
};

struct DateParts
{
    // The three numbers as written, plus the digit counts of the first and last parts; those
    // counts tell a four-digit year from a two-digit one.
    int first = 0;
    int second = 0;
    int third = 0;
    int firstDigits = 0;
    int thirdDigits = 0;
};

bool isDateSeparator(QChar character)
{
    return character == u'/' || character == u'.' || character == u'-';
}

// Three runs of digits separated by one of "/", "." or "-" (the same one twice).
std::optional<DateParts> splitDate(QStringView text)
{
    text = text.trimmed();
    std::array<int, 3> numbers{};
    std::array<int, 3> digits{};
    int part = 0;
    QChar separator;
    for (const QChar character : text) {
        // Only ASCII digits count, because isDigit also accepts digits of other scripts that the
        // arithmetic below cannot use.
        if (character.isDigit() && character.unicode() < 0x80) {
            // A part with more than four digits rejects the cell, which also keeps the number from
            // overflowing.
            if (digits[part] >= 4)
                return std::nullopt;
            numbers[part] = numbers[part] * 10 + (character.unicode() - u'0');
            ++digits[part];
        } else if (isDateSeparator(character) && part < 2 && digits[part] > 0
                   && (separator.isNull() || separator == character)) {
            // The first separator seen fixes the second one: "1/2-2020" fails on the "-".
            separator = character;
            ++part;
        } else {
            return std::nullopt;
        }
    }
    // Exactly three non-empty parts are needed, so "1/2/" and "1/2" are refused.
    if (part != 2 || digits[2] == 0)
        return std::nullopt;
    return DateParts{numbers[0], numbers[1], numbers[2], digits[0], digits[2]};
}

// The year of a date's last part: four digits as written, two digits in 2000 to 2099 (dates of
// birth lie between 2000 and 2100).
std::optional<int> yearOf(int number, int digits)
{
    if (digits == 4)
        return number;
    if (digits == 2)
        return 2000 + number;
    // A last part of one or three digits, as in "5/4/7", gives no year.
    return std::nullopt;
}

// 1 to 12 for a month's name or abbreviation; 0 for any other word.
int monthNumber(QStringView word)
{
    for (int month = 0; month < 12; ++month) {
        for (const char16_t *name : monthNames[month]) {
            if (name && word.compare(QStringView(name), Qt::CaseInsensitive) == 0)
                return month + 1;
        }
    }
    return 0;
}

// "12 March 2020", "12-Mar-20", "March 12, 2020": a day, a month's name and a year in either of
// the two orders.
QDate namedMonthDate(QStringView text)
{
    QList<QStringView> words;
    qsizetype start = -1;
    text = text.trimmed();
    // The loop runs one past the end so that the last word is closed like the others.
    for (qsizetype index = 0; index <= text.size(); ++index) {
        const bool separator = index == text.size() || text[index] == u' ' || text[index] == u'-' || text[index] == u'/'
            || text[index] == u'.' || text[index] == u',';
        if (!separator && start < 0)
            start = index;
        else if (separator && start >= 0) {
            words.append(text.sliced(start, index - start));
            start = -1;
        }
    }
    if (words.size() != 3)
        return {};
    // A month name in the first word means month, day, year; otherwise the order is day, month,
    // year. "12-Mar-20" gives the words 12, Mar and 20: month 3 from the second word, day 12, and
    // year 2020 from two digits.
    const int monthFirst = monthNumber(words[0]);
    const int month = monthFirst > 0 ? monthFirst : monthNumber(words[1]);
    const QStringView day = monthFirst > 0 ? words[1] : words[0];
    const QStringView year = words[2];
    const auto allDigits = [](QStringView word) {
        return std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (month == 0 || day.size() > 2 || !allDigits(day) || !allDigits(year))
        return {};
    const std::optional<int> yearNumber = yearOf(year.toInt(), int(year.size()));
    // QDate is invalid for a day the month lacks, such as 30 February, and the result is then
    // invalid too.
    return yearNumber ? QDate(*yearNumber, month, day.toInt()) : QDate();
}

bool isDay(int day)
{
    return day >= 1 && day <= 31;
}

bool isMonth(int month)
{
    return month >= 1 && month <= 12;
}

// Spreadsheets also run a cell that starts with a tab or a carriage return.
bool isFormulaStart(QChar character)
{
    return character == u'=' || character == u'+' || character == u'-' || character == u'@' || character == u'\t'
        || character == u'\r';
}

// Whether the text is "'"s (any number, none too) followed by a formula character.
bool looksGuarded(const QString &text, qsizetype quotes)
{
    qsizetype index = 0;
    // Skips every leading quote; the text counts only if at least `quotes` of them come before a
    // formula character.
    while (index < text.size() && text[index] == u'\'')
        ++index;
    return index >= quotes && index < text.size() && isFormulaStart(text[index]);
}

} // namespace

DateShape dateShape(QStringView text)
{
    if (LocalDateTime::parseIso(text.trimmed()))
        return DateShape::yearFirst;
    const std::optional<DateParts> parts = splitDate(text);
    if (!parts)
        return namedMonthDate(text).isValid() ? DateShape::namedMonth : DateShape::invalid;
    // A four-digit first part is read only as year, month, day.
    if (parts->firstDigits == 4)
        return QDate(parts->first, parts->second, parts->third).isValid() ? DateShape::yearFirst : DateShape::invalid;
    const std::optional<int> year = yearOf(parts->third, parts->thirdDigits);
    if (!year)
        return DateShape::invalid;
    // Both orders are tried on the same numbers. "04/05/2020" is valid as 4 May and as 5 April, so
    // it is eitherOrder; "13/04/2020" is valid only as 13 April, so it is dayFirstOnly.
    const bool dayFirst = QDate(*year, parts->second, parts->first).isValid();
    const bool monthFirst = QDate(*year, parts->first, parts->second).isValid();
    if (dayFirst && monthFirst)
        return parts->first == parts->second ? DateShape::sameEitherWay : DateShape::eitherOrder;
    if (dayFirst)
        return DateShape::dayFirstOnly;
    if (monthFirst)
        return DateShape::monthFirstOnly;
    return DateShape::invalid;
}

std::optional<LocalDateTime> readDate(QStringView text, DateOrder order)
{
    if (const std::optional<LocalDateTime> stored = LocalDateTime::parseIso(text.trimmed()))
        return stored;
    const std::optional<DateParts> parts = splitDate(text);
    QDate date;
    const std::optional<int> year = parts ? yearOf(parts->third, parts->thirdDigits) : std::nullopt;
    if (!parts)
        date = namedMonthDate(text);
    else if (parts->firstDigits == 4)
        date = QDate(parts->first, parts->second, parts->third);
    else if (year && order == DateOrder::dayFirst && isDay(parts->first) && isMonth(parts->second))
        date = QDate(*year, parts->second, parts->first);
    else if (year && order == DateOrder::monthFirst && isMonth(parts->first) && isDay(parts->second))
        date = QDate(*year, parts->first, parts->second);
    if (!date.isValid())
        return std::nullopt;
    return LocalDateTime::fromDate(date);
}

std::optional<QString> sexCode(QStringView text)
{
    text = text.trimmed();
    // An empty cell is read as unknown, not as an unreadable word.
    if (text.isEmpty())
        return QStringLiteral("u");
    if (const std::optional<Sex> sex = sexOfWord(text))
        return sexCode(*sex);
    return std::nullopt;
}

QString sexExportWord(const QString &code)
{
    return sexWord(sexOfCode(code)).toLower();
}

QString withFormulaGuard(const QString &text)
{
    // "=A1" becomes "'=A1" and "'=A1" becomes "''=A1", so taking off one quote on import gives
    // back the exported text.
    return looksGuarded(text, 0) ? QLatin1Char('\'') + text : text;
}

QString withoutFormulaGuard(const QString &text)
{
    // A quote is taken off only when more quotes or a formula character follow it; "'hello" stays
    // as it is.
    return looksGuarded(text, 1) ? text.mid(1) : text;
}

} // namespace kinlark
