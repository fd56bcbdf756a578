#include "write_jobs.h"

#include "chart/pedigree_file.h"
#include "database/animal_store.h"
#include "database/breed_store.h"
#include "database/database_helper.h"
#include "database/internal/database.h"
#include "database/internal/sql.h"
#include "database/models/breeder_settings.h"
#include "database/pedigree_store.h"
#include "database/settings_store.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "support/await_task.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <SQLiteCpp/Database.h>

#include <cstdio>
#include <random>

namespace kinlark::testing {

namespace {

// A pedigree document large enough that writing it takes a while; complete when it ends so.
const QByteArray documentEnd = QByteArrayLiteral("\n%%EOF\n");

QByteArray pedigreeDocument(int round)
{
    return QByteArrayLiteral("%PDF-1.4\n% round ") + QByteArray::number(round) + '\n' + QByteArray(256 * 1024, 'x')
        + documentEnd;
}

QString pedigreeFolder(const QString &documents)
{
    return QDir(documents).filePath(QStringLiteral("pedigrees"));
}

std::shared_ptr<Database> openDatabase(const QString &documents)
{
    auto &services = PlatformServices::instance();
    services.setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(documents));
    DatabaseHelper::instance().chooseEngine(DatabaseEngine::BackgroundWorker);
    return awaitTask(DatabaseHelper::instance().db());
}

std::int64_t integer(const Value &value)
{
    return std::holds_alternative<std::int64_t>(value) ? std::get<std::int64_t>(value) : -1;
}

Id insertBreedWithFields(SQLite::Database &connection, const QString &name)
{
    sql::execute(connection, QStringLiteral("INSERT INTO Breeds (name, description) VALUES (?, ?)"), {name, name});
    const Id breed = connection.getLastInsertRowid();
    for (int index = 0; index < fieldsPerBreed; ++index)
        sql::execute(connection,
                     QStringLiteral("INSERT INTO CustomFields (breedId, fieldName, fieldType, includeInPedigree, "
                                    "displayOrder) VALUES (?, ?, 'text', 1, ?)"),
                     {breed, QStringLiteral("Field %1").arg(index), std::int64_t(index)});
    return breed;
}

Id anyBreed(Database &database, std::mt19937 &random)
{
    const Rows breeds = database.rawQuery(QStringLiteral("SELECT id FROM Breeds")).result();
    return integer(breeds[random() % breeds.size()].value(u"id"));
}

Animal anyAnimal(Database &database, std::mt19937 &random)
{
    const Rows animals = database.rawQuery(QStringLiteral("SELECT * FROM Animals")).result();
    return Animal::fromMap(animals[random() % animals.size()]);
}

// The form's save of `record` as a member of `breed`, with a value in every field of the breed.
void saveAsMemberOf(Animal record, Id breed, int round)
{
    record.breedId = breed;
    std::vector<CustomValueInput> values;
    for (const CustomField &field : awaitTask(BreedStore().fields(breed)))
        values.push_back({field.id.value_or(0), QStringLiteral("value %1").arg(round)});
    AnimalChanges changes;
    awaitTask(AnimalStore(changes).saveAnimal({std::move(record), std::move(values)}));
}

// "Save Animal" on a new animal, through the animal store.
void saveAnimalWithValues(Database &database, int round, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Animal animal;
    animal.name = QStringLiteral("Animal %1").arg(round);
    animal.sex = QStringLiteral("f");
    animal.dateOfBirth = LocalDateTime::fromDate(QDate(2021, 3, 4));
    animal.sireId = 0;
    animal.damId = 0;
    saveAsMemberOf(std::move(animal), anyBreed(database, random), round);
}

// Another breed chosen on a stored animal's form, then "Save Animal".
void changeBreedAndSave(Database &database, int round, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Animal animal = anyAnimal(database, random);
    animal.name = QStringLiteral("Changed %1").arg(round);
    saveAsMemberOf(std::move(animal), anyBreed(database, random), round);
}

// The breeds list's deletion through the breed store, then a new breed with its fields.
void replaceABreed(Database &database, int round, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const Rows breeds = database.rawQuery(QStringLiteral("SELECT id FROM Breeds")).result();
    awaitTask(BreedStore().deleteBreed(integer(breeds[random() % breeds.size()].value(u"id"))));
    database
        .transaction([round](SQLite::Database &connection) {
            insertBreedWithFields(connection, QStringLiteral("Breed %1").arg(round));
        })
        .waitForFinished();
}

// The settings screen's save through the settings store.
void saveSettings(int round)
{
    BreederSettings settings;
    settings.breederName = QString::number(round);
    settings.email = settings.breederName;
    settings.phone = settings.breederName;
    awaitTask(SettingsStore().save(settings));
}

// The order of the animal form: the new file is complete under its final name before the record
// points at it (through the pedigree store), and the old file goes only once the record no longer does.
void writeAndRecordPedigree(Database &database, const QString &documents, int round, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Animal animal = anyAnimal(database, random);
    // One animal's files never share a name with another's, as the form's names hold the animal's name.
    const QString fileName =
        pedigreeFileName(QStringLiteral("Animal %1 %2").arg(animal.id.value_or(0)).arg(round), round);
    const QString path = writePedigreeFile(pedigreeFolder(documents), fileName, pedigreeDocument(round));
    const std::optional<QString> previous = animal.pedigreePath;
    animal.pedigreePath = path;
    AnimalChanges changes;
    awaitTask(PedigreeStore(changes).recordPedigreePath(animal));
    // As on the form: a previous file of the same name is the one just written.
    if (previous && *previous != path)
        QFile::remove(*previous);
}

void addProblem(QStringList &problems, const QString &query, const char *what, SQLite::Database &connection)
{
    if (connection.execAndGet(query.toStdString()).getInt64() != 0)
        problems << QString::fromLatin1(what);
}

} // namespace

void prepareDatabase(const QString &documents)
{
    std::shared_ptr<Database> database = openDatabase(documents);
    database
        ->transaction([](SQLite::Database &connection) {
            for (int breed = 0; breed < 3; ++breed)
                insertBreedWithFields(connection, QStringLiteral("First breed %1").arg(breed));
            sql::execute(connection,
                         QStringLiteral("INSERT INTO BreederSettings (breederName, email, phone) "
                                        "VALUES ('0', '0', '0')"));
        })
        .waitForFinished();
    for (int round = 0; round < 5; ++round)
        saveAnimalWithValues(*database, -round, std::uint32_t(round));
    DatabaseHelper::instance().close();
}

void runWriteJobs(const QString &documents, std::uint32_t seed)
{
    std::shared_ptr<Database> database = openDatabase(documents);
    std::mt19937 random(seed);
    std::printf("ready\n");
    std::fflush(stdout);
    // Each child starts at a job of its own, so every job is as often the one a kill lands in.
    const int firstJob = int(seed % 5);
    for (int round = int(seed % 100000) * 1000;; ++round) {
        for (int job = (round == int(seed % 100000) * 1000 ? firstJob : 0); job < 5; ++job) {
            switch (job) {
            case 0:
                saveAnimalWithValues(*database, round, random());
                break;
            case 1:
                changeBreedAndSave(*database, round, random());
                break;
            case 2:
                replaceABreed(*database, round, random());
                break;
            case 3:
                saveSettings(round);
                break;
            default:
                writeAndRecordPedigree(*database, documents, round, random());
                break;
            }
        }
    }
}

QStringList checkAfterKill(const QString &documents)
{
    QStringList problems;
    const QString path = QDir(documents).filePath(DatabaseHelper::fileName);
    // A read-write connection, as the next start opens it: a hot journal is rolled back first.
    SQLite::Database connection(path.toStdString(), SQLite::OPEN_READWRITE);
    const std::string integrity = connection.execAndGet("PRAGMA integrity_check").getString();
    if (integrity != "ok")
        return {QStringLiteral("integrity_check: ") + QString::fromStdString(integrity)};

    addProblem(problems,
               QStringLiteral("SELECT count(*) FROM Breeds b WHERE (SELECT count(*) FROM CustomFields f "
                              "WHERE f.breedId = b.id) != %1")
                   .arg(fieldsPerBreed),
               "a breed without all its fields", connection);
    addProblem(problems, "SELECT count(*) FROM CustomFields WHERE breedId NOT IN (SELECT id FROM Breeds)",
               "a field of a deleted breed", connection);
    addProblem(problems,
               "SELECT count(*) FROM Animals WHERE breedId IS NOT NULL AND breedId NOT IN (SELECT id FROM Breeds)",
               "an animal of a deleted breed", connection);
    addProblem(problems,
               "SELECT count(*) FROM Animals a WHERE a.breedId IS NULL AND EXISTS "
               "(SELECT 1 FROM CustomFieldValues v WHERE v.animalId = a.id)",
               "an animal of a deleted breed that kept its values", connection);
    addProblem(problems,
               "SELECT count(*) FROM Animals a JOIN CustomFields f ON f.breedId = a.breedId WHERE NOT EXISTS "
               "(SELECT 1 FROM CustomFieldValues v WHERE v.animalId = a.id AND v.customFieldId = f.id)",
               "an animal without the values of its breed's fields", connection);
    addProblem(problems, "SELECT count(*) FROM BreederSettings WHERE breederName != email OR email != phone",
               "settings saved in part", connection);
    addProblem(problems, "SELECT count(*) != 1 FROM BreederSettings", "not one settings row", connection);

    for (const Row &row :
         sql::query(connection, QStringLiteral("SELECT pedigreePath FROM Animals WHERE pedigreePath IS NOT NULL"))) {
        const QString recorded = std::get<QString>(row.value(u"pedigreePath"));
        if (!QFile::exists(recorded))
            problems << QStringLiteral("the record points at a missing file ") + recorded;
    }
    const QDir folder(pedigreeFolder(documents));
    for (const QString &name : folder.entryList({QStringLiteral("pedigree_*.pdf")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly) || !file.readAll().endsWith(documentEnd))
            problems << QStringLiteral("an incomplete file under a final name: ") + name;
    }
    return problems;
}

int savedAnimals(const QString &documents)
{
    SQLite::Database connection(QDir(documents).filePath(DatabaseHelper::fileName).toStdString(),
                                SQLite::OPEN_READONLY);
    return connection.execAndGet("SELECT count(*) FROM Animals").getInt();
}

} // namespace kinlark::testing
