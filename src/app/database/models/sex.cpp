/*
 * Converts between Sex and its stored one-letter codes, its display words, and the free words
 * breeders type. The string overload of sexOfCode passes a single character on to the char
 * overload, and sexOfWord scans the table below.
 */
#include "database/models/sex.h"

namespace kinlark {

namespace {

struct SexName
{
    Sex sex;
    const char16_t *word;
};

// sexOfWord scans this table in order. Each word appears once, so the order never decides a match.
constexpr SexName breedersWords[] = {
    {Sex::Male, u"m"},        {Sex::Male, u"male"},     {Sex::Male, u"dog"},        {Sex::Male, u"buck"},
    {Sex::Male, u"sire"},     {Sex::Male, u"stallion"}, {Sex::Male, u"ram"},        {Sex::Male, u"boar"},
    {Sex::Male, u"bull"},     {Sex::Male, u"tom"},      {Sex::Male, u"jack"},       {Sex::Male, u"cock"},
    {Sex::Male, u"rüde"},     {Sex::Male, u"männlich"}, {Sex::Male, u"mâle"},       {Sex::Male, u"macho"},
    {Sex::Female, u"f"},      {Sex::Female, u"female"}, {Sex::Female, u"bitch"},    {Sex::Female, u"doe"},
    {Sex::Female, u"dam"},    {Sex::Female, u"mare"},   {Sex::Female, u"ewe"},      {Sex::Female, u"sow"},
    {Sex::Female, u"cow"},    {Sex::Female, u"queen"},  {Sex::Female, u"jenny"},    {Sex::Female, u"hen"},
    {Sex::Female, u"hündin"}, {Sex::Female, u"w"},      {Sex::Female, u"weiblich"}, {Sex::Female, u"femelle"},
    {Sex::Female, u"hembra"}, {Sex::Unknown, u"u"},     {Sex::Unknown, u"unknown"},
};

} // namespace

Sex sexOfCode(QStringView code)
{
    // Only a one-character code is read. "male" or an empty code gives Unknown here; sexOfWord
    // handles words.
    if (code.size() != 1)
        return Sex::Unknown;
    // toLatin1 yields 0 for a character beyond Latin-1, and 0 falls to Unknown.
    return sexOfCode(char(code.front().toLatin1()));
}

Sex sexOfCode(char code)
{
    switch (code) {
    case 'm':
    case 'M':
        return Sex::Male;
    case 'f':
    case 'F':
        return Sex::Female;
    default:
        return Sex::Unknown;
    }
}

QString sexCode(Sex sex)
{
    switch (sex) {
    case Sex::Male:
        return QStringLiteral("m");
    case Sex::Female:
        return QStringLiteral("f");
    case Sex::Unknown:
        break;
    }
    // Unknown, and any value outside the enumerators, ends here, so every Sex gets a code.
    return QStringLiteral("u");
}

QString sexWord(Sex sex)
{
    switch (sex) {
    case Sex::Male:
        return QStringLiteral("Male");
    case Sex::Female:
        return QStringLiteral("Female");
    case Sex::Unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

std::optional<Sex> sexOfWord(QStringView word)
{
    for (const SexName &name : breedersWords) {
        // The comparison folds Unicode case, so "RÜDE" matches "rüde". Unlike sexOfCode, this also
        // reads "w" as Female.
        if (word.compare(QStringView(name.word), Qt::CaseInsensitive) == 0)
            return name.sex;
    }
    // No match gives no value rather than Unknown, so a caller can tell the word "unknown" from an
    // unrecognised word.
    return std::nullopt;
}

} // namespace kinlark
