// Time of a pedigree generation on the animal form, from the choice in the options dialog
// through the three reads, the layout and the written file to the hand-over to the viewer, for a
// full four-generation tree with five custom values per animal:
//   generatePedigree: (a) without photos, (b) with a 1800 × 1800 JPEG photo on every animal (15
//     different files), each with Latin names or with Cyrillic names (drawn in an embedded system
//     font) on all 15 cards, laid out afresh with the decoded photos forgotten before each run; the
//     first run makes the photos' thumbnails, the later ones print from them;
//   generatePedigreeAgain: (b) laid out again with the photos decoded by the generation before;
//   generatePedigreeFromThumbnails: 15 photos of 4000 × 3000 whose thumbnails are in the cache,
//     each run the first chart of a freshly started program (nothing decoded in memory);
//   generatePedigreeFromPhotos: the same with no thumbnail in the cache: every photo is decoded;
//   generatePedigreeUnchanged: no photos, the chart made again for an animal nothing changed (its
//     document is the one made before, and its record is not written);
//   generatePedigreeFirst: no photos, the animal's first chart (its record takes the new path).
// The counter file_bytes is the written file's size.
#include "chart/chart_documents.h"
#include "database/database.h"
#include "database/database_factory.h"
#include "database/database_helper.h"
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
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cstdio>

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
QString writePhoto(const QString &path, quint32 seed, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator generator(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(generator.bounded(40));
            line[x] = qRgb((x / 8 + noise) % 256, (y / 8 + noise) % 256, (x + y) / 16 % 256);
        }
    }
    image.save(path, "JPEG", 85);
    return path;
}

void useDocuments(const QString &documents)
{
    PlatformServices::instance().setDocumentsFolder(std::make_shared<StandardDocumentsFolder>(documents));
    DatabaseHelper::instance().close();
    DatabaseHelper::instance().setDatabaseFactory(
        std::make_shared<DatabaseFactory>(std::make_shared<WorkerExecutor>()));
}

// A register holding one animal's full tree in a documents folder, and the thumbnail cache it
// shares with the program ($XDG_CACHE_HOME is set to a folder beside it).
class Register
{
public:
    // `photos` empty: no photos.
    Register(QSize photos, bool nonLatinNames) : _photos(photos), _nonLatinNames(nonLatinNames)
    {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome()));
        useDocuments(documents());
        _database = QCoro::waitFor(DatabaseHelper::instance().db());
        exec("INSERT INTO Breeds (id, name) VALUES (1, 'Collie')");
        for (int field = 1; field <= 5; ++field)
            exec("INSERT INTO CustomFields (breedId, fieldName, fieldType, includeInPedigree, displayOrder) "
                 "VALUES (1, ?, 'text', 1, ?)",
                 {QStringLiteral("Field %1").arg(field), std::int64_t(field)});
        _subject = addTree(1);
    }

    QString documents() const { return _folder.filePath(QStringLiteral("Documents")); }
    QString cacheHome() const { return _folder.filePath(QStringLiteral("cache")); }
    Id subject() const { return _subject; }
    void forgetThumbnails() const { QDir(cacheHome()).removeRecursively(); }

private:
    Id addTree(int depth)
    {
        Id sire = 0;
        Id dam = 0;
        if (depth < 4) {
            sire = addTree(depth + 1);
            dam = addTree(depth + 1);
        }
        QString photo;
        if (!_photos.isEmpty()) {
            ++_photoCount;
            QDir().mkpath(documents() + QStringLiteral("/animal_images"));
            photo = writePhoto(documents() + QStringLiteral("/animal_images/photo_%1.jpg").arg(_photoCount),
                               quint32(_photoCount), _photos);
        }
        exec("INSERT INTO Animals (name, sex, dateOfBirth, sireId, damId, photoPath, breedId) VALUES "
             "(?, 'm', '2020-03-15T00:00:00.000', ?, ?, ?, 1)",
             {(_nonLatinNames ? QStringLiteral("Животное поколения %1") : QStringLiteral("Animal of generation %1"))
                  .arg(depth),
              sire, dam, photo.isEmpty() ? Value() : Value(photo)});
        const Id id = std::get<std::int64_t>(
            _database->rawQuery(QStringLiteral("SELECT max(id) AS id FROM Animals")).result().front().value(u"id"));
        for (int field = 1; field <= 5; ++field)
            exec("INSERT INTO CustomFieldValues (animalId, customFieldId, value) VALUES (?, ?, ?)",
                 {id, std::int64_t(field), QStringLiteral("Value %1").arg(field)});
        return id;
    }
    void exec(const char *statement, const Values &arguments = {})
    {
        _database->execute(QString::fromLatin1(statement), arguments).waitForFinished();
    }

    QTemporaryDir _folder;
    QSize _photos;
    bool _nonLatinNames = false;
    int _photoCount = 0;
    std::shared_ptr<Database> _database;
    Id _subject = 0;
};

// The animal form of a register's subject, open in a window, as the program shows it.
class OpenForm
{
public:
    OpenForm(const QString &documents, Id subject)
    {
        useDocuments(documents);
        PlatformServices::instance().setFileOpener(_opener);
        const std::shared_ptr<Database> database = QCoro::waitFor(DatabaseHelper::instance().db());
        const Rows rows = database->rawQuery(QStringLiteral("SELECT * FROM Animals WHERE id = ?"), {subject}).result();
        _root.resize(480, 900);
        _root.show();
        _form = new AnimalDetails(Animal::fromMap(rows.at(0)));
        _root.navigator()->push(_form);
        spinUntil([this] { return _form->isVisible(); });
    }

    // One generation, timed from the choice of "Generate" to the file handed to the viewer (the
    // benchmark's timing is paused around it when `state` is given): its milliseconds and size.
    std::pair<double, qint64> generate(benchmark::State *state = nullptr)
    {
        if (state)
            state->PauseTiming();
        QToolButton *button = nullptr;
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
        QElapsedTimer clock;
        if (state)
            state->ResumeTiming();
        clock.start();
        entry->click();
        spinUntil([&] { return _opener->count > before; });
        const double milliseconds = double(clock.nsecsElapsed()) / 1e6;
        if (state)
            state->PauseTiming();
        QCoreApplication::processEvents();
        const qint64 size = QFileInfo(_opener->lastPath).size();
        if (state)
            state->ResumeTiming();
        return {milliseconds, size};
    }

private:
    std::shared_ptr<RecordingOpener> _opener = std::make_shared<RecordingOpener>();
    RootView _root;
    AnimalDetails *_form = nullptr;
};

void generatePedigree(benchmark::State &state)
{
    const Register animals(state.range(0) != 0 ? QSize(1800, 1800) : QSize(), state.range(1) != 0);
    OpenForm form(animals.documents(), animals.subject());
    qint64 size = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DecodedImages::clear();
        ChartDocuments::clear();
        state.ResumeTiming();
        size = form.generate(&state).second;
    }
    state.counters["file_bytes"] = double(size);
}

// The same animal's pedigree again, the photos decoded by the generation before.
void generatePedigreeAgain(benchmark::State &state)
{
    const Register animals(QSize(1800, 1800), false);
    OpenForm form(animals.documents(), animals.subject());
    form.generate(); // untimed: decodes the photos
    qint64 size = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ChartDocuments::clear(); // laid out again, from the photos in memory
        state.ResumeTiming();
        size = form.generate(&state).second;
    }
    state.counters["file_bytes"] = double(size);
}

void generatePedigreeUnchanged(benchmark::State &state)
{
    const Register animals(QSize(), false);
    OpenForm form(animals.documents(), animals.subject());
    form.generate(); // untimed: the first chart, which records the path
    qint64 size = 0;
    for (auto _ : state)
        size = form.generate(&state).second;
    state.counters["file_bytes"] = double(size);
}

// Each run on a form opened afresh for an animal whose record holds no pedigree yet.
void generatePedigreeFirst(benchmark::State &state)
{
    const Register animals(QSize(), false);
    std::shared_ptr<Database> database = QCoro::waitFor(DatabaseHelper::instance().db());
    qint64 size = 0;
    for (auto _ : state) {
        state.PauseTiming();
        database->execute(QStringLiteral("UPDATE Animals SET pedigreePath = NULL")).waitForFinished();
        ChartDocuments::clear(); // never made before
        auto form = std::make_unique<OpenForm>(animals.documents(), animals.subject());
        state.ResumeTiming();
        size = form->generate(&state).second;
        state.PauseTiming();
        form.reset();
        database = QCoro::waitFor(DatabaseHelper::instance().db());
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(size);
}

// The 15 camera photos and their register, made once for the two benchmarks that use them.
const Register &cameraPhotos()
{
    static const Register animals(QSize(4000, 3000), false);
    return animals;
}

// In a process of its own (this program started again with `freshProcessFlag`): opens the form of
// the subject of the register in `documents`, as it is after start-up, makes its chart once and
// prints the milliseconds and the file's size.
const QString freshProcessFlag = QStringLiteral("--chart-in-fresh-process");

int runFreshProcess(const QString &documents, Id subject)
{
    OpenForm form(documents, subject);
    const auto [milliseconds, size] = form.generate();
    std::printf("%f %lld\n", milliseconds, static_cast<long long>(size));
    return 0;
}

// Each run the first chart of a program started afresh for it (started untimed); with
// `thumbnails` the photos' thumbnails are in the cache, without they are removed before each run.
void chartInFreshProcesses(benchmark::State &state, bool thumbnails)
{
    const Register &animals = cameraPhotos();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), animals.cacheHome());
    const QStringList arguments{freshProcessFlag, animals.documents(), QString::number(animals.subject())};
    const auto runChart = [&](QStringList *figures) {
        QProcess chart;
        chart.setProcessEnvironment(environment);
        chart.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        chart.start(QCoreApplication::applicationFilePath(), arguments);
        if (!chart.waitForFinished(300000) || chart.exitCode() != 0)
            return false;
        *figures = QString::fromLatin1(chart.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        return true;
    };
    QStringList figures;
    if (thumbnails && !runChart(&figures)) { // untimed: makes the thumbnails
        state.SkipWithError("the chart process failed");
        return;
    }
    for (auto _ : state) {
        if (!thumbnails)
            animals.forgetThumbnails();
        if (!runChart(&figures)) {
            state.SkipWithError("the chart process failed");
            return;
        }
        state.SetIterationTime(figures.value(0).toDouble() / 1000);
    }
    state.counters["file_bytes"] = figures.value(1).toDouble();
}

void generatePedigreeFromThumbnails(benchmark::State &state)
{
    chartInFreshProcesses(state, true);
}

void generatePedigreeFromPhotos(benchmark::State &state)
{
    chartInFreshProcesses(state, false);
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
BENCHMARK(generatePedigreeUnchanged)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(generatePedigreeFirst)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// Whole processes: the time is each one's chart, as it reports it.
BENCHMARK(generatePedigreeFromThumbnails)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(generatePedigreeFromPhotos)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1) == freshProcessFlag)
        return runFreshProcess(arguments.at(2), arguments.at(3).toLongLong());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
