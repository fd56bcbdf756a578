/*
 * Seeds a test database through TestEnvironment and reads back what the exchange store sees. The
 * add functions insert rows with bound values; the ones that return an id get it through
 * insertRow, so later calls can link fields, values and parents to it. readRegister loads the
 * whole register through ExchangeStore. describe turns that result into text keyed by names rather
 * than ids, so registers built in different ways can be compared.
 */
#pragma once

#include "database/exchange_store.h"
#include "database/models/exchange_data.h"
#include "support/await_task.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace kinlark::testing {

// Inserts one row with bound values and returns its id.
inline Id insertRow(TestEnvironment &env, const QString &statement, const Values &arguments)
{
    env.exec(statement, arguments);
    // The id comes from SQLite's last_insert_rowid on the same environment, so the query must run
    // straight after the insert; std::get throws std::bad_variant_access if the id column holds
    // anything but a 64-bit integer.
    return std::get<std::int64_t>(env.query(QStringLiteral("SELECT last_insert_rowid() AS id"))[0].value(u"id"));
}

inline Id addBreed(TestEnvironment &env, const QString &name)
{
    return insertRow(env, QStringLiteral("INSERT INTO Breeds (name) VALUES (?)"), {name});
}

inline Id addField(TestEnvironment &env, Id breed, const QString &name, const QString &type, std::int64_t order,
                   const Value &options = {}, bool includeInPedigree = false)
{
    return insertRow(env,
                     QStringLiteral("INSERT INTO CustomFields (breedId, fieldName, fieldType, dropdownOptions, "
                                    "includeInPedigree, displayOrder) VALUES (?, ?, ?, ?, ?, ?)"),
                     {breed, name, type, options, std::int64_t(includeInPedigree), order});
}

inline Id addAnimal(TestEnvironment &env, const QString &name, const QString &sex, const QString &born, Id sire = 0,
                    Id dam = 0, const Value &breed = {}, const Value &photo = {})
{
    // The bound values follow the column list, so photo is bound before breed even though the
    // parameters take breed first; sire and dam default to 0, which is stored as given.
    return insertRow(env,
                     QStringLiteral("INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId, photoPath, breedId) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {name, sex, born, sire, dam, photo, breed});
}

inline void addValue(TestEnvironment &env, Id animal, Id field, const QString &value)
{
    env.exec(QStringLiteral("INSERT INTO CustomFieldValues (animalId, customFieldId, value) VALUES (?, ?, ?)"),
             {animal, field, value});
}

// Lets a test link parents after all three animals exist, for example when a parent row is added
// after its offspring.
inline void setParents(TestEnvironment &env, Id animal, Id sire, Id dam)
{
    env.exec(QStringLiteral("UPDATE Animals SET sireId = ?, damId = ? WHERE id = ?"), {sire, dam, animal});
}

inline RegisterContents readRegister()
{
    // The task is awaited inside this call, while the local AnimalChanges that the store was built
    // with still exists.
    AnimalChanges changes;
    return awaitTask(ExchangeStore(changes).readRegister());
}

// Copies a picture into "animal_images" of `documents` under a fresh name, as a pick does.
inline auto photoCopierInto(const QString &documents)
{
    return [documents](const QString &source) {
        const QDir folder(QDir(documents).filePath(QStringLiteral("animal_images")));
        QDir().mkpath(folder.path());
        // The counter is a static of the one lambda body, so every copier this function returns
        // shares it and it keeps rising across tests; copying a.jpg twice gives copy1_a.jpg, then
        // copy2_a.jpg.
        static int counter = 0;
        const QString target = folder.filePath(QStringLiteral("copy%1_").arg(++counter) + QFileInfo(source).fileName());
        // QFile::copy fails when the target already exists or the source can't be read, and the
        // copier then throws.
        if (!QFile::copy(source, target))
            throw std::runtime_error("cannot copy");
        return target;
    };
}

// The register as comparable text, independent of ids: per animal (by name and birth) its sex,
// date, parents' names, breed, values by "<breed>: <field>", and its photo's bytes' size; per
// breed its fields with their kinds in display order.
inline std::map<QString, QString> describe(const RegisterContents &contents)
{
    std::map<QString, QString> description;
    std::map<Id, const Animal *> animals;
    std::map<Id, QString> breeds;
    std::map<Id, const CustomField *> fields;
    for (const Animal &animal : contents.animals)
        animals[*animal.id] = &animal;
    for (const Breed &breed : contents.breeds)
        breeds[*breed.id] = breed.name;
    for (const CustomField &field : contents.fields)
        fields[*field.id] = &field;
    std::map<Id, QStringList> values;
    for (const StoredValue &value : contents.values) {
        // at throws std::out_of_range when a value names a field, or a field names a breed, that
        // is missing from the contents.
        const CustomField *field = fields.at(value.fieldId);
        values[value.animalId].append(breeds.at(field->breedId) + QStringLiteral(": ") + field->fieldName + u'='
                                      + value.value);
    }
    const auto nameOf = [&animals](const OptionalId &id) {
        // An empty id and an id with no matching animal both show as "?".
        const auto found = id ? animals.find(*id) : animals.end();
        return found == animals.end() ? QStringLiteral("?") : found->second->name;
    };
    for (const Animal &animal : contents.animals) {
        QStringList animalValues = values[*animal.id];
        animalValues.sort();
        QByteArray photo;
        if (animal.photoPath) {
            QFile file(*animal.photoPath);
            if (file.open(QIODevice::ReadOnly))
                photo = file.readAll();
        }
        const QString key = QStringLiteral("animal ") + animal.name + u' ' + animal.dateOfBirth.toIsoString();
        // Values are sorted first, so their order in the contents does not matter. The photo
        // becomes a qHash of its bytes, which is the hash of an empty array when there is no path
        // or the file can't be opened. A breed id missing from breeds yields an empty name through
        // operator[].
        QString text = QStringLiteral("%1 sire:%2 dam:%3 breed:%4 photo:%5 values:%6")
                           .arg(animal.sex, nameOf(animal.sireId), nameOf(animal.damId),
                                animal.breedId ? breeds[*animal.breedId] : QStringLiteral("-"),
                                QString::number(qHash(photo)), animalValues.join(u'|'));
        // Appending keeps both texts when two animals share a name and birth date, where
        // assignment would drop one.
        description[key] += text;
    }
    for (const Breed &breed : contents.breeds) {
        QStringList fieldTexts;
        for (const CustomField &field : contents.fields) {
            if (field.breedId == *breed.id)
                fieldTexts.append(
                    QStringLiteral("%1 %2:%3 options:%4 pedigree:%5")
                        .arg(field.displayOrder)
                        .arg(field.fieldName, storedName(field.fieldType),
                             field.dropdownOptions ? field.dropdownOptions->join(u'|') : QStringLiteral("none"))
                        .arg(field.includeInPedigree));
        }
        // The sort runs on the whole text, which starts with the display order, so orders compare
        // as strings: 10 sorts before 2.
        fieldTexts.sort();
        description[QStringLiteral("breed ") + breed.name] = fieldTexts.join(u'|');
    }
    return description;
}

} // namespace kinlark::testing
