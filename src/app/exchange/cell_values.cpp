#include "exchange/cell_values.h"

#include <QDate>

#include <array>

namespace kinlark {

namespace {

struct DateParts
{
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
        if (character.isDigit() && character.unicode() < 0x80) {
            if (digits[part] >= 4)
                return std::nullopt;
            numbers[part] = numbers[part] * 10 + (character.unicode() - u'0');
            ++digits[part];
        } else if (isDateSeparator(character) && part < 2 && digits[part] > 0
                   && (separator.isNull() || separator == character)) {
            separator = character;
            ++part;
        } else {
            return std::nullopt;
        }
    }
    if (part != 2 || digits[2] == 0)
        return std::nullopt;
    return DateParts{numbers[0], numbers[1], numbers[2], digits[0], digits[2]};
}

bool isDay(int day)
{
    return day >= 1 && day <= 31;
}

bool isMonth(int month)
{
    return month >= 1 && month <= 12;
}

bool matchesIgnoringCase(QStringView text, std::initializer_list<const char16_t *> words)
{
    for (const char16_t *word : words) {
        if (text.compare(QStringView(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isFormulaStart(QChar character)
{
    return character == u'=' || character == u'+' || character == u'-' || character == u'@';
}

// Whether the text is "'"s (any number, none too) followed by a formula character.
bool looksGuarded(const QString &text, qsizetype quotes)
{
    qsizetype index = 0;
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
        return DateShape::invalid;
    if (parts->firstDigits == 4)
        return QDate(parts->first, parts->second, parts->third).isValid() ? DateShape::yearFirst : DateShape::invalid;
    if (parts->thirdDigits != 4)
        return DateShape::invalid;
    const bool dayFirst = QDate(parts->third, parts->second, parts->first).isValid();
    const bool monthFirst = QDate(parts->third, parts->first, parts->second).isValid();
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
    if (!parts)
        return std::nullopt;
    QDate date;
    if (parts->firstDigits == 4)
        date = QDate(parts->first, parts->second, parts->third);
    else if (parts->thirdDigits == 4 && order == DateOrder::dayFirst && isDay(parts->first) && isMonth(parts->second))
        date = QDate(parts->third, parts->second, parts->first);
    else if (parts->thirdDigits == 4 && order == DateOrder::monthFirst && isMonth(parts->first) && isDay(parts->second))
        date = QDate(parts->third, parts->first, parts->second);
    if (!date.isValid())
        return std::nullopt;
    return LocalDateTime::fromDate(date);
}

std::optional<QString> sexCode(QStringView text)
{
    text = text.trimmed();
    if (matchesIgnoringCase(text, {u"m", u"male", u"dog", u"buck", u"sire", u"stallion"}))
        return QStringLiteral("m");
    if (matchesIgnoringCase(text, {u"f", u"female", u"bitch", u"doe", u"dam", u"mare"}))
        return QStringLiteral("f");
    if (text.isEmpty() || matchesIgnoringCase(text, {u"u", u"unknown"}))
        return QStringLiteral("u");
    return std::nullopt;
}

QString sexExportWord(const QString &code)
{
    if (code.compare(u"m", Qt::CaseInsensitive) == 0)
        return QStringLiteral("male");
    if (code.compare(u"f", Qt::CaseInsensitive) == 0)
        return QStringLiteral("female");
    return QStringLiteral("unknown");
}

QString withFormulaGuard(const QString &text)
{
    return looksGuarded(text, 0) ? QLatin1Char('\'') + text : text;
}

QString withoutFormulaGuard(const QString &text)
{
    return looksGuarded(text, 1) ? text.mid(1) : text;
}

} // namespace kinlark
