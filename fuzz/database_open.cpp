// Opening "pedigree.db" when the file holds arbitrary bytes, then loading every table the way
// the screens do. Whatever the bytes, the file is never changed, except that a sound database
// of version 0 receives the schema (a first start), as does an empty file, and one of a version
// below 0 is set to 1 (the upgrade rule). A newer version's file is refused, not written.
#include "fuzz_support.h"
#include "run_task.h"

#include "database/database_helper.h"
#include "database/models/animal.h"
#include "database/models/breed.h"
#include "database/models/breeder_settings.h"
#include "database/models/custom_field.h"
#include "platform/platform_services.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kinlark;

namespace {

class FixedDocumentsFolder final : public DocumentsFolder
{
public:
    explicit FixedDocumentsFolder(QString path) : _path(std::move(path)) {}
    QFuture<QString> path() override { return QtFuture::makeReadyFuture(_path); }

private:
    QString _path;
};

QTemporaryDir *folder = nullptr;

QString databasePath()
{
    return QDir(folder->path()).filePath(DatabaseHelper::fileName);
}

// The user_version of an SQLite header (a signed big-endian integer at offset 60), 0 for
// anything shorter.
std::int32_t headerVersion(const QByteArray &bytes)
{
    if (bytes.size() < 64)
        return 0;
    std::uint32_t version = 0;
    for (int index = 60; index < 64; ++index)
        version = (version << 8) | static_cast<unsigned char>(bytes[index]);
    return static_cast<std::int32_t>(version);
}

template <typename Model>
void loadAll(QString table)
{
    try {
        for (const Row &row : fuzz::queryAllRecords(table))
            Model::fromMap(row);
    } catch (const std::exception &) {
        // A damaged table or a row the model refuses fails the load, as it would on the screen.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::ensureApplication();
    folder = new QTemporaryDir;
    PlatformServices::instance().setDocumentsFolder(std::make_shared<FixedDocumentsFolder>(folder->path()));
    DatabaseHelper::instance().chooseEngine(DatabaseEngine::Inline);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray original = fuzz::bytesOf(data, size);
    {
        QFile file(databasePath());
        fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(original) == original.size(),
                      "the input is written to the temporary file");
    }

    bool opened = false;
    try {
        fuzz::openPedigreeDatabase();
        opened = true;
        loadAll<Animal>(QStringLiteral("Animals"));
        loadAll<Breed>(QStringLiteral("Breeds"));
        loadAll<CustomField>(QStringLiteral("CustomFields"));
        loadAll<BreederSettings>(QStringLiteral("BreederSettings"));
    } catch (const std::exception &) {}
    DatabaseHelper::instance().close();

    QFile file(databasePath());
    fuzz::require(file.open(QIODevice::ReadOnly), "the file is still there");
    const QByteArray after = file.readAll();
    if (after != original)
        fuzz::require(opened && headerVersion(original) <= 0,
                      "only a sound database of version 0 or below, or an empty file, is written to");
    for (const char *leftover : {"-journal", "-wal", "-shm"})
        QFile::remove(databasePath() + QLatin1String(leftover));
    return 0;
}
