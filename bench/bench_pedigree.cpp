// Time of a pedigree generation on the animal form, from the choice in the options dialog
// through the three reads, the layout and the written file to the hand-over to the viewer, for a
// full four-generation tree with five custom values per animal, (a) without and (b) with a
// 1800 × 1800 JPEG photo on every animal (15 different files, so that nothing decoded for one
// card serves another), each with Latin names or with Cyrillic names (drawn in an embedded system
// font) on all 15 cards, every photo decoded afresh; and (c) the photo chart generated again with
// the photos decoded by the generation before. The counter file_bytes is the written file's size.
#include "database/database_helper.h"
#include "database/internal/database.h"
#include "database/models/animal.h"
#include "pages/animal_form/animal_details.h"
#include "pedigree/decoded_images.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "toolkit/navigator.h"
#include "toolkit/root_view.h"

#include <QApplication>
#include <QCoroFuture>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

using namespace kinlark;

namespace {

class RecordingOpener final : public FileOpener
{
public:
    QFuture<void> openWithDefaultApplication(QString path) override
    {
        lastPath = path;
        ++count;
        return QtFuture::makeReadyFuture();
    }
    QString lastPath;
    int count = 0;
};

void spinUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// A photo with the detail of a real one, so that its JPEG is of a camera's size; each seed gives
// other noise.
QString writePhoto(const QString &path, quint32 seed)
{
    QImage image(1800, 1800, QImage::Format_RGB32);
    QRandomGenerator generator(seed);
    auto *random = &generator;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random->bounded(40));
            line[x] = qRgb((x / 8 + noise) % 256, (y / 8 + noise) % 256, (x + y) / 16 % 256);
        }
    }
    image.save(path, "JPEG", 85);
    return path;
}

// Timing stops for the steps around the measured one; none for an untimed generation.
void pauseTiming(benchmark::State *state)
{
    if (state)
        state->PauseTiming();
}

void resumeTiming(benchmark::State *state)
{
    if (state)
        state->ResumeTiming();
}

class Fixture
{
public:
    Fixture(bool withPhotos, bool nonLatinNames) : _nonLatinNames(nonLatinNames)
    {
        auto &services = PlatformServices::instance();
        services.setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(_documents.path()));
        DatabaseHelper::instance().chooseEngine(DatabaseEngine::BackgroundWorker);
        services.setFileOpener(_opener);
        DatabaseHelper::instance().close();
        _database = QCoro::waitFor(DatabaseHelper::instance().db());

        exec("INSERT INTO Breeds (id, name) VALUES (1, 'Collie')");
        for (int field = 1; field <= 5; ++field)
            exec("INSERT INTO CustomFields (breedId, fieldName, fieldType, includeInPedigree, displayOrder) "
                 "VALUES (1, ?, 'text', 1, ?)",
                 {QStringLiteral("Field %1").arg(field), std::int64_t(field)});
        const Id subject = addTree(withPhotos, 1);
        _animal = Animal::fromMap(query("SELECT * FROM Animals WHERE id = ?", {subject}).at(0));

        _root.resize(480, 900);
        _root.show();
        _form = new AnimalDetails(_animal);
        _root.navigator()->push(_form);
        spinUntil([this] { return _form->isVisible(); });
    }

    // One generation; returns the written file's size. A cold one decodes every photo as for the
    // first pedigree after start-up; a warm one finds them decoded by the generation before.
    qint64 generate(benchmark::State *state, bool warm)
    {
        pauseTiming(state);
        if (!warm)
            DecodedImages::clear();
        auto *button = _root.findChild<QToolButton *>(QString(), Qt::FindChildrenRecursively);
        for (auto *candidate : _root.findChildren<QToolButton *>())
            if (candidate->accessibleName() == QLatin1String("Pedigree"))
                button = candidate;
        button->click();
        QPushButton *entry = nullptr;
        spinUntil([&] {
            for (auto *candidate : _root.findChildren<QPushButton *>())
                if (candidate->isVisible() && candidate->text().startsWith(QLatin1String("Generate")))
                    entry = candidate;
            return entry != nullptr;
        });
        const int before = _opener->count;
        resumeTiming(state);
        entry->click();
        spinUntil([&] { return _opener->count > before; });
        pauseTiming(state);
        QCoreApplication::processEvents();
        const qint64 size = QFileInfo(_opener->lastPath).size();
        resumeTiming(state);
        return size;
    }

private:
    Id addTree(bool withPhoto, int depth)
    {
        Id sire = 0;
        Id dam = 0;
        if (depth < 4) {
            sire = addTree(withPhoto, depth + 1);
            dam = addTree(withPhoto, depth + 1);
        }
        QString photo;
        if (withPhoto) {
            ++_photos;
            photo = writePhoto(_documents.filePath(QStringLiteral("photo_%1.jpg").arg(_photos)), quint32(_photos));
        }
        exec("INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId, photoPath, breedId) VALUES "
             "(?, 'm', '2020-03-15T00:00:00.000', ?, ?, ?, 1)",
             {(_nonLatinNames ? QStringLiteral("Животное поколения %1") : QStringLiteral("Animal of generation %1"))
                  .arg(depth),
              sire, dam, photo.isEmpty() ? Value() : Value(photo)});
        const Id id = std::get<std::int64_t>(query("SELECT max(id) AS id FROM Animals").front().value(u"id"));
        for (int field = 1; field <= 5; ++field)
            exec("INSERT INTO CustomFieldValues (animalId, customFieldId, value) VALUES (?, ?, ?)",
                 {id, std::int64_t(field), QStringLiteral("Value %1").arg(field)});
        return id;
    }
    void exec(const char *statement, const Values &arguments = {})
    {
        _database->execute(QString::fromLatin1(statement), arguments).waitForFinished();
    }
    Rows query(const char *statement, const Values &arguments = {})
    {
        return _database->rawQuery(QString::fromLatin1(statement), arguments).result();
    }

    bool _nonLatinNames = false;
    int _photos = 0;
    QTemporaryDir _documents;
    std::shared_ptr<RecordingOpener> _opener = std::make_shared<RecordingOpener>();
    std::shared_ptr<Database> _database;
    Animal _animal;
    RootView _root;
    AnimalDetails *_form = nullptr;
};

void generatePedigree(benchmark::State &state)
{
    Fixture fixture(state.range(0) != 0, state.range(1) != 0);
    qint64 size = 0;
    for (auto _ : state)
        size = fixture.generate(&state, false);
    state.counters["file_bytes"] = double(size);
}

// The same animal's pedigree again, the photos decoded by the generation before.
void generatePedigreeAgain(benchmark::State &state)
{
    Fixture fixture(true, false);
    fixture.generate(nullptr, true); // untimed: decodes the photos
    qint64 size = 0;
    for (auto _ : state)
        size = fixture.generate(&state, true);
    state.counters["file_bytes"] = double(size);
}

} // namespace

// CPU time is the whole process's, the photo decoder threads included.
BENCHMARK(generatePedigree)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"photos", "nonlatin"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(generatePedigreeAgain)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
