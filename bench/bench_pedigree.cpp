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
//     document is the one made before; the file is named anew by the time, so its record takes the
//     new path);
//   generatePedigreeFirst: no photos, the animal's first chart (its record takes the new path).
// The counter file_bytes is the written file's size; to_file_ms the mean time until the file was
// in place under its name (the generation's own work; the UI thread hands the file over after it
// has repainted the form where the options dialog was).
#include "chart/chart_documents.h"
#include "database/database_helper.h"
#include "database/internal/database.h"
#include "database/internal/database_factory.h"
#include "database/models/animal.h"
#include "pages/animal_form/animal_details.h"
#include "pdf/decoded_images.h"
#include "platform/platform_services.h"
#include "platform/standard_documents_folder.h"
#include "services/app_services.h"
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

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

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

// When a file is renamed into a folder, as the finished chart is, seen from a thread of its own so
// that a busy UI thread does not delay the observation.
class FileArrival
{
public:
    explicit FileArrival(const QString &folder) : _descriptor(inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        inotify_add_watch(_descriptor, QFile::encodeName(folder).constData(), IN_MOVED_TO);
        _watcher = std::thread([this] {
            pollfd events{_descriptor, POLLIN, 0};
            while (!_stop && poll(&events, 1, 20) <= 0) {}
            _arrived = std::chrono::steady_clock::now();
        });
    }
    ~FileArrival()
    {
        _stop = true;
        if (_watcher.joinable())
            _watcher.join();
        ::close(_descriptor);
    }
    // Waits for the arrival; the time it came.
    std::chrono::steady_clock::time_point arrived()
    {
        if (_watcher.joinable())
            _watcher.join();
        return _arrived;
    }

private:
    int _descriptor;
    std::atomic<bool> _stop = false;
    std::chrono::steady_clock::time_point _arrived;
    std::thread _watcher;
};

struct Generation
{
    double toViewerMs = 0; // from "Generate" to the file handed to the viewer
    double toFileMs = 0; // from "Generate" to the file in place under its name
    qint64 bytes = 0;
};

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
    OpenForm(const QString &documents, Id subject) : _pedigrees(documents + QStringLiteral("/pedigrees"))
    {
        QDir().mkpath(_pedigrees);
        useDocuments(documents);
        PlatformServices::instance().setFileOpener(_opener);
        const std::shared_ptr<Database> database = QCoro::waitFor(DatabaseHelper::instance().db());
        const Rows rows = database->rawQuery(QStringLiteral("SELECT * FROM Animals WHERE id = ?"), {subject}).result();
        _root.resize(480, 900);
        _root.show();
        _form = new AnimalDetails(_services, Animal::fromMap(rows.at(0)));
        _root.navigator()->push(_form);
        spinUntil([this] { return _form->isVisible(); });
    }

    // One generation, timed from the choice of "Generate" to the file handed to the viewer (the
    // benchmark's timing is paused around it when `state` is given).
    Generation generate(benchmark::State *state = nullptr)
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
        FileArrival arrival(_pedigrees);
        if (state)
            state->ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        entry->click();
        spinUntil([&] { return _opener->count > before; });
        const auto handedOver = std::chrono::steady_clock::now();
        if (state)
            state->PauseTiming();
        QCoreApplication::processEvents();
        Generation generation;
        generation.toViewerMs = std::chrono::duration<double, std::milli>(handedOver - start).count();
        generation.toFileMs = std::chrono::duration<double, std::milli>(arrival.arrived() - start).count();
        generation.bytes = QFileInfo(_opener->lastPath).size();
        if (state)
            state->ResumeTiming();
        return generation;
    }

private:
    QString _pedigrees;
    std::shared_ptr<RecordingOpener> _opener = std::make_shared<RecordingOpener>();
    // Outlives the window and the form it was given to.
    AppServices _services;
    RootView _root;
    AnimalDetails *_form = nullptr;
};

// Counts one timed generation: `to_file_ms`, the mean time until the file was in place (the rest
// is the UI thread's, which repaints the form where the options dialog was before it can hand the
// file over), and `file_bytes`.
void record(benchmark::State &state, const Generation &generation)
{
    state.counters["to_file_ms"] = benchmark::Counter(state.counters["to_file_ms"].value + generation.toFileMs,
                                                      benchmark::Counter::kAvgIterations);
    state.counters["file_bytes"] = double(generation.bytes);
}

void generatePedigree(benchmark::State &state)
{
    const Register animals(state.range(0) != 0 ? QSize(1800, 1800) : QSize(), state.range(1) != 0);
    OpenForm form(animals.documents(), animals.subject());
    for (auto _ : state) {
        state.PauseTiming();
        DecodedImages::clear();
        ChartDocuments::clear();
        state.ResumeTiming();
        record(state, form.generate(&state));
    }
}

// The same animal's pedigree again, the photos decoded by the generation before.
void generatePedigreeAgain(benchmark::State &state)
{
    const Register animals(QSize(1800, 1800), false);
    OpenForm form(animals.documents(), animals.subject());
    form.generate(); // untimed: decodes the photos
    for (auto _ : state) {
        state.PauseTiming();
        ChartDocuments::clear(); // laid out again, from the photos in memory
        state.ResumeTiming();
        record(state, form.generate(&state));
    }
}

void generatePedigreeUnchanged(benchmark::State &state)
{
    const Register animals(QSize(), false);
    OpenForm form(animals.documents(), animals.subject());
    form.generate(); // untimed: the first chart, which records the path
    for (auto _ : state)
        record(state, form.generate(&state));
}

// Each run on a form opened afresh for an animal whose record holds no pedigree yet.
void generatePedigreeFirst(benchmark::State &state)
{
    const Register animals(QSize(), false);
    std::shared_ptr<Database> database = QCoro::waitFor(DatabaseHelper::instance().db());
    for (auto _ : state) {
        state.PauseTiming();
        database->execute(QStringLiteral("UPDATE Animals SET pedigreePath = NULL")).waitForFinished();
        ChartDocuments::clear(); // never made before
        auto form = std::make_unique<OpenForm>(animals.documents(), animals.subject());
        state.ResumeTiming();
        record(state, form->generate(&state));
        state.PauseTiming();
        form.reset();
        database = QCoro::waitFor(DatabaseHelper::instance().db());
        state.ResumeTiming();
    }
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
    const Generation generation = form.generate();
    std::printf("%f %f %lld\n", generation.toViewerMs, generation.toFileMs, static_cast<long long>(generation.bytes));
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
    double toFile = 0;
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
        toFile += figures.value(1).toDouble();
    }
    state.counters["to_file_ms"] = benchmark::Counter(toFile, benchmark::Counter::kAvgIterations);
    state.counters["file_bytes"] = figures.value(2).toDouble();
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
