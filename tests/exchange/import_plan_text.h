/*
 * Turns an import plan into lines of text so that table-driven tests can compare it with QCOMPARE.
 * planFor reads a file's bytes as CSV and plans them against the fixed register from
 * storedRegister, guessing the column mapping unless told to keep the caller's. animalsOf and
 * problemsOf write one line per planned animal and one per problem, showing stored records as
 * "#id" and records added by the plan by name. addPlanColumns and verifyPlanOfRow pair up as the
 * data function and the body of such a test.
 */
#pragma once

#include "exchange/csv_reader.h"
#include "exchange/import_planner.h"

#include <QStringList>
#include <QTest>

// Declared so that std::optional<DateOrder> can be a QTest column and be fetched with QFETCH.
Q_DECLARE_METATYPE(std::optional<kinlark::DateOrder>)

// The import plan as comparable text, over a small register.
namespace kinlark::testing {

inline Animal storedAnimal(Id id, const char *name, const char *sex, QDate born)
{
    Animal animal;
    animal.id = id;
    animal.name = QString::fromUtf8(name);
    animal.sex = QString::fromLatin1(sex);
    animal.dateOfBirth = LocalDateTime::fromDate(born);
    // Both parents are set to 0 rather than left unset.
    animal.sireId = 0;
    animal.damId = 0;
    return animal;
}

// Rex (m), Queen (f), two males named Twin, Bella (f, born 2019-05-05); the breed Collie with a
// dropdown "Coat" (Rough, Smooth), a number "Weight" and a date "Shown".
inline RegisterContents storedRegister()
{
    RegisterContents contents;
    contents.animals = {storedAnimal(1, "Rex", "m", {2015, 1, 1}), storedAnimal(2, "Queen", "f", {2016, 2, 2}),
                        storedAnimal(3, "Twin", "m", {2017, 3, 3}), storedAnimal(4, "Twin", "m", {2017, 3, 4}),
                        storedAnimal(5, "Bella", "f", {2019, 5, 5})};
    Breed collie;
    collie.id = 10;
    collie.name = QStringLiteral("Collie");
    contents.breeds = {collie};
    // Every field belongs to breed 10, the Collie above, and only a dropdown gets options.
    const auto field = [](Id id, const char *name, CustomFieldType type, std::int64_t order) {
        CustomField result;
        result.id = id;
        result.breedId = 10;
        result.fieldName = QString::fromLatin1(name);
        result.fieldType = type;
        result.displayOrder = order;
        if (type == CustomFieldType::dropdown)
            result.dropdownOptions = QStringList{QStringLiteral("Rough"), QStringLiteral("Smooth")};
        return result;
    };
    contents.fields = {field(100, "Coat", CustomFieldType::dropdown, 0),
                       field(101, "Weight", CustomFieldType::number, 1), field(102, "Shown", CustomFieldType::date, 2)};
    return contents;
}

inline QString refText(const RecordRef &ref, const ImportPlan &plan)
{
    switch (ref.kind) {
    case RecordRef::Kind::none:
        return QStringLiteral("-");
    case RecordRef::Kind::stored:
        return QStringLiteral("#%1").arg(ref.value);
    case RecordRef::Kind::added:
        // An added reference is an index into the plan's batch of animals, so a file row whose
        // parent is another file row shows as, say, "file:Pup".
        return QStringLiteral("file:") + plan.batch.animals[std::size_t(ref.value)].name;
    }
    // Reached only if the kind holds none of the three enumerators.
    return {};
}

inline QString breedText(const RecordRef &ref, const ImportPlan &plan)
{
    // Any kind other than added, none included, shows as "#" and the value; animalsOf calls this
    // only when a breed is set.
    return ref.kind == RecordRef::Kind::added ? QStringLiteral("new:") + plan.batch.newBreeds[ref.value]
                                              : QStringLiteral("#%1").arg(ref.value);
}

inline QString fieldText(const RecordRef &ref, const ImportPlan &plan)
{
    return ref.kind == RecordRef::Kind::added
        ? QStringLiteral("new:") + plan.batch.newFields[std::size_t(ref.value)].fieldName
        : QStringLiteral("#%1").arg(ref.value);
}

// One line per animal the plan adds: name, sex, date, sire, dam, and breed and values when set.
inline QStringList animalsOf(const ImportPlan &plan)
{
    QStringList lines;
    for (const NewAnimal &animal : plan.batch.animals) {
        // For example, an animal with stored parents 1 and 2, breed 10 and a coat value gives "Pup
        // m 2020-01-01 sire:#1 dam:#2 breed:#10 #100=Rough".
        QString line = QStringLiteral("%1 %2 %3 sire:%4 dam:%5")
                           .arg(animal.name, animal.sex, animal.dateOfBirth.date().toString(Qt::ISODate),
                                refText(animal.sire, plan), refText(animal.dam, plan));
        if (!animal.breed.isNone())
            line += QStringLiteral(" breed:") + breedText(animal.breed, plan);
        for (const NewAnimalValue &value : animal.values)
            line += QStringLiteral(" %1=%2").arg(fieldText(value.field, plan), value.value);
        lines.append(line);
    }
    return lines;
}

inline QStringList problemsOf(const ImportPlan &plan)
{
    QStringList lines;
    for (const ImportProblem &problem : plan.problems)
        lines.append(QStringLiteral("%1 %2: %3")
                         .arg(problem.line)
                         .arg(problem.skipped ? QStringLiteral("skipped") : QStringLiteral("warning"), problem.reason));
    return lines;
}

inline ImportPlan planFor(const QByteArray &bytes, ImportChoices choices = {}, bool keepMapping = false)
{
    const CsvTable table = CsvReader::readBytes(bytes);
    const RegisterContents contents = storedRegister();
    // The mapping is guessed from the header with Collie as the one known breed, so a header such
    // as "Collie: Coat" is split after that breed name; keepMapping lets a test supply its own
    // mapping instead.
    if (!keepMapping)
        choices.mapping = guessMapping(table.header, {QStringLiteral("Collie")});
    return ImportPlanner(table, contents, choices, QStringLiteral("/nonexistent"), {}).plan();
}

// The columns of a table of files: the file's bytes, the date order chosen (none: not chosen),
// the animals and problems the plan gives, and whether it asks for the date order.
inline void addPlanColumns()
{
    // The names and types here must match the QFETCH calls in verifyPlanOfRow, or QTest fails the
    // row.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<DateOrder>>("order");
    QTest::addColumn<QStringList>("animals");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<bool>("dateOrderNeeded");
}

// Plans the current row's file and compares.
inline void verifyPlanOfRow()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<DateOrder>, order);
    QFETCH(QStringList, animals);
    QFETCH(QStringList, problems);
    QFETCH(bool, dateOrderNeeded);

    // Only the date order comes from the row; planFor guesses the mapping.
    ImportChoices choices;
    choices.dateOrder = order;
    const ImportPlan plan = planFor(bytes, choices);
    QCOMPARE(animalsOf(plan), animals);
    QCOMPARE(problemsOf(plan), problems);
    QCOMPARE(plan.dateOrderNeeded, dateOrderNeeded);
}

} // namespace kinlark::testing
