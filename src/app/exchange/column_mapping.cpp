/*
 * Maps a file's header row to what each column fills, and writes headers in the same forms. A
 * header is normalized and looked up among fixed names for the standard columns; otherwise it is
 * read as "breed: field", with an optional bracketed type, pedigree flag and dropdown options.
 * guessMapping gives each role and each field to its first column only. When a breed column is
 * present, it turns the remaining unknown headers into fields of each row's breed. exportHeader
 * and customFieldHeader write the forms these readers accept, and targetLabel gives the text shown
 * for a choice.
 */
#include "exchange/column_mapping.h"

#include "exchange/cell_values.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace kinlark {

namespace {

// Drops blanks, underscores and hyphens and case-folds the rest, so "Date_of-Birth" and "date of
// birth" both become "dateofbirth" and find the same entry.
QString normalized(const QString &header)
{
    QString key;
    key.reserve(header.size());
    for (const QChar character : header) {
        if (character.isSpace() || character == u'_' || character == u'-')
            continue;
        key.append(character.toCaseFolded());
    }
    return key;
}

const QHash<QString, ColumnRole> &knownHeaders()
{
    // Built once on first use; each name goes through normalized so that lookups match however a
    // file writes it.
    static const QHash<QString, ColumnRole> headers = [] {
        QHash<QString, ColumnRole> map;
        const auto add = [&map](ColumnRole role, std::initializer_list<const char *> names) {
            for (const char *name : names)
                map.insert(normalized(QString::fromLatin1(name)), role);
        };
        add(ColumnRole::id, {"id", "animal id", "number", "no", "ref"});
        add(ColumnRole::name, {"name", "animal", "animal name", "call name", "registered name"});
        add(ColumnRole::sex, {"sex", "gender"});
        add(ColumnRole::dateOfBirth,
            {"date of birth", "dob", "birth date", "birthdate", "birthday", "born", "date born", "birth"});
        add(ColumnRole::sireId, {"sire id", "father id", "sire number", "father number"});
        add(ColumnRole::sire, {"sire", "father", "sire name", "father name"});
        add(ColumnRole::damId, {"dam id", "mother id", "dam number", "mother number"});
        add(ColumnRole::dam, {"dam", "mother", "dam name", "mother name"});
        add(ColumnRole::breed, {"breed", "breed name"});
        add(ColumnRole::photo, {"photo", "picture", "image", "photo path", "photo file"});
        return map;
    }();
    return headers;
}

const QString fieldSeparator = QStringLiteral(": ");

const QString inPedigree = QStringLiteral(", in pedigree");

// A field's name and the definition its header gives after it, if any. The name is the shortest
// that leaves a definition, so a field whose own name ends in brackets keeps them.
ColumnTarget fieldWithDefinition(const QString &breedName, const QString &text)
{
    // Matches text such as "Colour [dropdown, in pedigree: black|tan]". Group 1 is the name, 2 the
    // type, 3 the pedigree flag and 5 the options after ": ". The lazy name takes the shortest
    // prefix that lets the rest match.
    static const QRegularExpression pattern(
        QStringLiteral("^(.+?) \\[(text|number|date|dropdown)(, in pedigree)?(?:(: )(.*))?\\]$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(text);
    // Without a bracketed type, the whole text is the field's name and no definition is given.
    if (!match.hasMatch())
        return ColumnTarget::field(breedName, text);
    FieldDefinition definition;
    definition.fieldType = customFieldTypeFromStored(match.captured(2).toLower());
    definition.includeInPedigree = match.hasCaptured(3);
    if (match.hasCaptured(4)) {
        // Options are read only for a dropdown; "Weight [number: kg]" is taken whole as the name
        // of a field.
        if (definition.fieldType != CustomFieldType::dropdown)
            return ColumnTarget::field(breedName, text);
        definition.dropdownOptions = match.captured(5).split(QLatin1Char('|'));
    }
    return ColumnTarget::field(breedName, match.captured(1), std::move(definition));
}

ColumnTarget customFieldTarget(const QString &header, const QStringList &knownBreeds)
{
    // Tries each ": " in turn, so a breed whose own name contains ": " is still found when it is
    // among knownBreeds.
    for (qsizetype at = header.indexOf(fieldSeparator); at > 0; at = header.indexOf(fieldSeparator, at + 1)) {
        if (knownBreeds.contains(header.left(at)))
            return fieldWithDefinition(header.left(at), header.mid(at + fieldSeparator.size()));
    }
    const qsizetype first = header.indexOf(fieldSeparator);
    // With no known breed, the text before the first ": " is taken as the breed, as long as both
    // it and the field name are non-empty; otherwise the column stays unmapped.
    if (first <= 0 || first + fieldSeparator.size() >= header.size())
        return {};
    return fieldWithDefinition(header.left(first), header.mid(first + fieldSeparator.size()));
}

} // namespace

// Each name returned here is also in knownHeaders, so an exported header maps back to its role.
QString exportHeader(ColumnRole role)
{
    switch (role) {
    case ColumnRole::id:
        return QStringLiteral("id");
    case ColumnRole::name:
        return QStringLiteral("name");
    case ColumnRole::sex:
        return QStringLiteral("sex");
    case ColumnRole::dateOfBirth:
        return QStringLiteral("date of birth");
    case ColumnRole::sireId:
        return QStringLiteral("sire id");
    case ColumnRole::sire:
        return QStringLiteral("sire");
    case ColumnRole::damId:
        return QStringLiteral("dam id");
    case ColumnRole::dam:
        return QStringLiteral("dam");
    case ColumnRole::breed:
        return QStringLiteral("breed");
    case ColumnRole::photo:
        return QStringLiteral("photo");
    case ColumnRole::unmapped:
    case ColumnRole::customField:
        break;
    }
    // unmapped and customField have no fixed header and get an empty one.
    return {};
}

QString customFieldHeader(const QString &breedName, const QString &fieldName)
{
    // Joins with ": ", the separator customFieldTarget splits on, so an exported header maps back
    // to its breed and field.
    return breedName + fieldSeparator + fieldName;
}

QString customFieldHeader(const QString &breedName, const QString &fieldName, const FieldDefinition &definition)
{
    // Adds the type's stored name, then ", in pedigree" and ": " with the options joined by "|",
    // all inside brackets: the form fieldWithDefinition parses.
    QString header = customFieldHeader(breedName, fieldName) + QStringLiteral(" [") + storedName(definition.fieldType);
    if (definition.includeInPedigree)
        header += inPedigree;
    if (definition.fieldType == CustomFieldType::dropdown && definition.dropdownOptions)
        header += fieldSeparator + definition.dropdownOptions->join(QLatin1Char('|'));
    return header + QLatin1Char(']');
}

QString targetLabel(const ColumnTarget &target)
{
    switch (target.role) {
    case ColumnRole::unmapped:
        return QStringLiteral("Not imported");
    case ColumnRole::id:
        return QStringLiteral("Id in this file");
    case ColumnRole::name:
        return QStringLiteral("Name");
    case ColumnRole::sex:
        return QStringLiteral("Sex");
    case ColumnRole::dateOfBirth:
        return QStringLiteral("Date of birth");
    case ColumnRole::sireId:
        return QStringLiteral("Sire (id in this file)");
    case ColumnRole::sire:
        return QStringLiteral("Sire (name)");
    case ColumnRole::damId:
        return QStringLiteral("Dam (id in this file)");
    case ColumnRole::dam:
        return QStringLiteral("Dam (name)");
    case ColumnRole::breed:
        return QStringLiteral("Breed");
    case ColumnRole::photo:
        return QStringLiteral("Photo");
    case ColumnRole::customField:
        // An empty breed name stands for the breed given in each row's breed column.
        if (target.breedName.isEmpty())
            return QStringLiteral("Field of the row's breed: ") + target.fieldName;
        return QStringLiteral("Field of ") + customFieldHeader(target.breedName, target.fieldName);
    }
    return {};
}

namespace {

// Two columns that would fill the same field have the same key.
QString fieldKey(const ColumnTarget &target)
{
    // The definition is part of the key, so two columns for the same field with different types or
    // options are both kept.
    const QString definition = target.definition ? customFieldHeader({}, {}, *target.definition) : QString();
    return target.breedName + u'\n' + target.fieldName + u'\n' + definition;
}

} // namespace

ColumnMapping guessMapping(const QStringList &header, const QStringList &knownBreeds)
{
    ColumnMapping mapping;
    mapping.reserve(std::size_t(header.size()));
    QList<ColumnRole> taken;
    QSet<QString> takenFields;
    // Headers that are no known column, by their column.
    std::vector<std::pair<std::size_t, QString>> unknown;
    for (const QString &cell : header) {
        // Trims the header and takes off one formula guard, so a header written with the guard
        // reads as its plain text.
        const QString text = withoutFormulaGuard(cell.trimmed());
        const auto known = knownHeaders().constFind(normalized(text));
        ColumnTarget target =
            known != knownHeaders().constEnd() ? ColumnTarget::of(*known) : customFieldTarget(text, knownBreeds);
        // Recorded before the duplicate check, and only for headers that matched nothing; a
        // repeated known header is not added.
        if (target.role == ColumnRole::unmapped && !text.isEmpty())
            unknown.emplace_back(mapping.size(), text);
        // The first column for a role or field keeps it, and any later one is set to unmapped.
        if (target.role == ColumnRole::customField ? takenFields.contains(fieldKey(target))
                                                   : taken.contains(target.role))
            target = {};
        if (target.role == ColumnRole::customField)
            takenFields.insert(fieldKey(target));
        else if (target.role != ColumnRole::unmapped)
            taken.append(target.role);
        mapping.push_back(std::move(target));
    }
    // With a breed column, any other header is a field of each row's breed, so no column is left out unseen.
    if (!taken.contains(ColumnRole::breed))
        return mapping;
    // Each leftover header becomes a field with no breed name, which stands for the row's breed;
    // of two columns with the same header, only the first is mapped.
    for (const auto &[column, text] : unknown) {
        ColumnTarget field = ColumnTarget::field(QString(), text);
        if (takenFields.contains(fieldKey(field)))
            continue;
        takenFields.insert(fieldKey(field));
        mapping[column] = std::move(field);
    }
    return mapping;
}

} // namespace kinlark
