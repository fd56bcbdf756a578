// Time from process start to the first painted home screen, on an existing database, as a ratio
// to a minimal Qt Widgets program that paints one window; the same to the first painted Animals
// list of a large register with its pictures; and the frames of scrolling that list. Every
// program runs as a whole process, under the offscreen platform, with a home folder of its own.
#include "startup_register.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <sys/resource.h>

namespace {

// The home folder of a first-time user whose database exists and holds nothing.
QString emptyRegisterHome()
{
    static QTemporaryDir folder;
    return folder.path();
}

QProcessEnvironment environment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    return environment;
}

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One program run: a program, its arguments and the home folder it runs in.
struct Run
{
    QString program;
    QStringList arguments;
    QString home;
};

// Runs the program to its end; the wall time in seconds. Its standard output goes to `output`.
double runOnce(const Run &run, QByteArray *output = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(environment(run.home));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(run.program, run.arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(run.program.toStdString() + " did not reach its end");
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (output)
        *output = process.readAllStandardOutput();
    return seconds;
}

// Runs the program once unmeasured: warms the caches; for Kinlark it also creates the database
// and the day's backup.
void warm(const Run &run)
{
    static QStringList warmed;
    const QString key = run.program + run.arguments.join(QLatin1Char(' ')) + run.home;
    if (!warmed.contains(key)) {
        runOnce(run);
        warmed.append(key);
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each iteration is a pair of whole processes, the minimal program and then Kinlark, so that a
// change in the machine's load touches both sides of a ratio alike. The headline is `ratio`, the
// median of the pairs' ratios of wall time; `cpu_ratio` is the same for the processes' CPU time,
// which a busy machine stretches far less. The iteration time is the Kinlark process's.
void measureRatio(benchmark::State &state, const Run &kinlark)
{
    const Run minimal{QStringLiteral(MINIMAL_WINDOW), {}, emptyRegisterHome()};
    try {
        warm(minimal);
        warm(kinlark);
        std::vector<double> kinlarkWall, minimalWall, wallRatios, cpuRatios;
        for (auto _ : state) {
            double cpu = childrenCpuSeconds();
            const double minimalSeconds = runOnce(minimal);
            const double minimalCpu = childrenCpuSeconds() - cpu;
            cpu = childrenCpuSeconds();
            const double kinlarkSeconds = runOnce(kinlark);
            const double kinlarkCpu = childrenCpuSeconds() - cpu;
            state.SetIterationTime(kinlarkSeconds);
            kinlarkWall.push_back(kinlarkSeconds);
            minimalWall.push_back(minimalSeconds);
            wallRatios.push_back(kinlarkSeconds / minimalSeconds);
            if (minimalCpu > 0)
                cpuRatios.push_back(kinlarkCpu / minimalCpu);
        }
        state.counters["ratio"] = median(wallRatios);
        state.counters["kinlark_ms"] = median(kinlarkWall) * 1000;
        state.counters["minimal_ms"] = median(minimalWall) * 1000;
        if (!cpuRatios.empty())
            state.counters["cpu_ratio"] = median(cpuRatios);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// An existing, empty register: the start-up as far as the first painted home screen.
void BM_StartupRatioToMinimalQtWindow(benchmark::State &state)
{
    measureRatio(state, Run{QStringLiteral(STARTUP_PROBE), {}, emptyRegisterHome()});
}

// A breeder's large register (10,000 animals, 5,000 with photos whose thumbnails are in the cache):
// the start-up as far as the first painted Animals list whose rows show their pictures.
void BM_StartupToListOf10000(benchmark::State &state)
{
    measureRatio(state,
                 Run{QStringLiteral(STARTUP_PROBE), {QStringLiteral("--list-with-pictures")}, largeRegisterHome()});
}

// The same as far as the first paint of the list's rows, their pictures still to come.
void BM_StartupToListRowsOf10000(benchmark::State &state)
{
    measureRatio(state, Run{QStringLiteral(STARTUP_PROBE), {QStringLiteral("--list-rows")}, largeRegisterHome()});
}

// That list scrolled page by page from top to end, in a process of its own per iteration: every
// frame painted (the page at once, and once more when its missing pictures have arrived). The
// iteration time is the worst frame; `worst_frame_ms`, `median_frame_ms`, `frames`, and
// `worst_pictures_ms`, the longest wait from a page's scroll until its pictures were painted.
void BM_ScrollListOf10000(benchmark::State &state)
{
    const Run scroll{QStringLiteral(STARTUP_PROBE), {QStringLiteral("--scroll")}, largeRegisterHome()};
    try {
        warm(scroll);
        QStringList figures;
        for (auto _ : state) {
            QByteArray output;
            runOnce(scroll, &output);
            figures = QString::fromLatin1(output).simplified().split(QLatin1Char(' '));
            state.SetIterationTime(figures.value(0).toDouble() / 1000);
        }
        state.counters["worst_frame_ms"] = figures.value(0).toDouble();
        state.counters["median_frame_ms"] = figures.value(1).toDouble();
        state.counters["frames"] = figures.value(2).toDouble();
        state.counters["worst_pictures_ms"] = figures.value(3).toDouble();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

BENCHMARK(BM_StartupRatioToMinimalQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartupToListOf10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartupToListRowsOf10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ScrollListOf10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // An application for preparing the large register's photos; the measured programs are
    // processes of their own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
