#include "write_jobs.h"

#include "chart/pedigree_file.h"
#include "database/animal_store.h"
#include "database/breed_store.h"
#include "database/database_backup.h"
#include "database/database_helper.h"
#include "database/internal/database.h"
#include "database/internal/sql.h"
#include "database/litter_store.h"
#include "database/models/breeder_settings.h"
#include "database/pedigree_store.h"
#include "database/settings_store.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "services/data_care.h"
#include "services/document_file.h"
#include "support/await_task.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Any animal; with `outsideLitters`, none that a litter job wrote (whose names tell their litter).
Animal anyAnimal(Database &database, std::mt19937 &random, bool outsideLitters = false)
{
    const Rows animals =
        database
            .rawQuery(outsideLitters ? QStringLiteral("SELECT * FROM Animals WHERE name NOT LIKE 'Litter %'")
                                     : QStringLiteral("SELECT * FROM Animals"))
            .result();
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
    Animal animal = anyAnimal(database, random, true);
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

// "Back up now" (what a kill may interrupt), then one more animal, so that going back to the
// snapshot changes the register. Returns the snapshot.
QString backUpAndAddAnimal(Database &database, int round, std::uint32_t seed)
{
    const QString snapshot = awaitTask(backUpNow(DatabaseHelper::instance()));
    saveAnimalWithValues(database, round, seed);
    return snapshot;
}

// Back to `snapshot` (taken by the job before: nothing else was written since but one animal; one
// taken now when there is none) through the restore the screens use. The snapshots are removed
// afterwards to spare the disk.
void restoreASnapshot(QString &snapshot)
{
    AnimalChanges changes;
    if (snapshot.isEmpty())
        snapshot = awaitTask(backUpNow(DatabaseHelper::instance()));
    const RestoredSnapshot restored = awaitTask(restoreSnapshot(DatabaseHelper::instance(), changes, snapshot));
    QFile::remove(snapshot);
    snapshot.clear();
    if (restored.keptRegister)
        QFile::remove(*restored.keptRegister);
}

// Two entries of one animal, the second with offspring, merged into the first through the merge the
// screens use.
void mergeTwins(Database &database, int round, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const Id breed = anyBreed(database, random);
    AnimalChanges changes;
    const auto saveTwin = [breed, round, &changes](Id sire) {
        Animal animal;
        animal.name = QStringLiteral("Twin %1").arg(round);
        animal.sex = QStringLiteral("m");
        animal.dateOfBirth = LocalDateTime::fromDate(QDate(2020, 1, 2));
        animal.sireId = sire;
        animal.damId = 0;
        animal.breedId = breed;
        // The mark survives the renaming other jobs do; the pups' sire tells the merge's progress.
        animal.photoPath =
            QStringLiteral("%1 %2").arg(sire == 0 ? QStringLiteral("twin") : QStringLiteral("pup")).arg(round);
        std::vector<CustomValueInput> values;
        for (const CustomField &field : awaitTask(BreedStore().fields(breed)))
            values.push_back({field.id.value_or(0), QStringLiteral("twin %1").arg(round)});
        return awaitTask(AnimalStore(changes).saveAnimal({std::move(animal), std::move(values)}));
    };
    const Id kept = saveTwin(0);
    const Id removed = saveTwin(0);
    for (int pup = 0; pup < 3; ++pup)
        saveTwin(removed);
    AnimalMerge merge;
    merge.kept = Animal::fromMap(
        database.rawQuery(QStringLiteral("SELECT * FROM Animals WHERE id = ?"), {kept}).result().front());
    merge.removed = removed;
    for (const CustomField &field : awaitTask(BreedStore().fields(breed)))
        merge.customValues.push_back({field.id.value_or(0), QStringLiteral("merged %1").arg(round)});
    QFile::remove(awaitTask(mergeAnimals(DatabaseHelper::instance(), changes, merge)).snapshotPath);
}

// "Save Litter" through the litter store: a litter of eight, named "Litter <round> pup <n>", of
// two animals of the register. The breed change job leaves these names alone.
void saveLitter(Database &database, int round, std::uint32_t seed)
{
    std::mt19937 random(seed);
    LitterSave litter;
    litter.sireId = anyAnimal(database, random).id.value_or(0);
    litter.damId = anyAnimal(database, random).id.value_or(0);
    if (litter.damId == litter.sireId)
        litter.damId = 0;
    litter.dateOfBirth = LocalDateTime::fromDate(QDate(2024, 5, 17));
    // No breed: a litter's offspring get their custom values later, on their own forms.
    litter.breedId = std::nullopt;
    for (int pup = 0; pup < litterSize; ++pup)
        litter.offspring.push_back({QStringLiteral("Litter %1 pup %2").arg(round).arg(pup), QStringLiteral("u")});
    AnimalChanges changes;
    awaitTask(LitterStore(changes).saveLitter(std::move(litter)));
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
    const QString path = writeDocumentFile(pedigreeFolder(documents), fileName, pedigreeDocument(round));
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
    openDatabase(documents);
    std::mt19937 random(seed);
    std::printf("ready\n");
    std::fflush(stdout);
    // Each child starts at a job of its own, so every job is as often the one a kill lands in.
    constexpr int jobs = 9;
    QString snapshot;
    const int firstJob = int(seed % jobs);
    for (int round = int(seed % 100000) * 1000;; ++round) {
        for (int job = (round == int(seed % 100000) * 1000 ? firstJob : 0); job < jobs; ++job) {
            // A restore opens the register afresh: each job takes the connection that is open now.
            const std::shared_ptr<Database> database = awaitTask(DatabaseHelper::instance().db());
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
            case 4:
                saveLitter(*database, round, random());
                break;
            case 5:
                writeAndRecordPedigree(*database, documents, round, random());
                break;
            case 6:
                snapshot = backUpAndAddAnimal(*database, round, random());
                break;
            case 7:
                restoreASnapshot(snapshot);
                break;
            default:
                mergeTwins(*database, round, random());
                break;
            }
        }
    }
}

QStringList interruptedCopies(const QString &documents)
{
    QStringList interrupted;
    const QString path = QDir(documents).filePath(DatabaseHelper::fileName);
    if (!QDir(DatabaseBackup::backupFolderFor(path)).entryList({QStringLiteral("*.partial")}, QDir::Files).isEmpty())
        interrupted << QStringLiteral("snapshot");
    if (QFileInfo::exists(DatabaseBackup::restoringPathFor(path)))
        interrupted << QStringLiteral("restore");
    return interrupted;
}

QStringList checkAfterKill(const QString &documents)
{
    QStringList problems;
    const QString path = QDir(documents).filePath(DatabaseHelper::fileName);
    // As the next start does: what a killed snapshot or restore left goes; every snapshot under a
    // final name is whole.
    DatabaseBackup(path).removeLeftovers();
    const QDir backups(DatabaseBackup::backupFolderFor(path));
    for (const QString &name : backups.entryList(QDir::Files | QDir::Hidden)) {
        if (!name.endsWith(QStringLiteral(".db"))) {
            problems << QStringLiteral("a leftover in the snapshot folder: ") + name;
            continue;
        }
        SQLite::Database snapshot(backups.filePath(name).toStdString(), SQLite::OPEN_READONLY);
        if (snapshot.execAndGet("PRAGMA integrity_check").getString() != "ok")
            problems << QStringLiteral("a damaged snapshot under a final name: ") + name;
    }
    if (QFileInfo::exists(DatabaseBackup::restoringPathFor(path)))
        problems << QStringLiteral("the copy of an interrupted restore is left");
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
    addProblem(problems,
               "SELECT count(*) FROM Animals a WHERE (a.sireId != 0 AND a.sireId NOT IN (SELECT id FROM Animals)) "
               "OR (a.damId != 0 AND a.damId NOT IN (SELECT id FROM Animals))",
               "a parent that is no animal (a merge in part)", connection);
    addProblem(problems, "SELECT count(*) FROM CustomFieldValues WHERE animalId NOT IN (SELECT id FROM Animals)",
               "values of an animal that is gone", connection);
    // Before a merge the pups' sire is the second twin, after it the only one left.
    addProblem(problems,
               "SELECT count(*) FROM Animals p WHERE p.photoPath LIKE 'pup %' AND p.sireId != "
               "(SELECT max(t.id) FROM Animals t WHERE t.photoPath = 'twin ' || substr(p.photoPath, 5))",
               "offspring moved by a merge that kept the other twin", connection);
    addProblem(problems,
               QStringLiteral("SELECT count(*) FROM (SELECT count(*) AS pups FROM Animals WHERE name LIKE 'Litter %' "
                              "GROUP BY substr(name, 1, instr(name, ' pup '))) WHERE pups % %1 != 0")
                   .arg(litterSize),
               // Two children may start at the same round: a name then holds two whole litters.
               "a litter saved in part", connection);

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
