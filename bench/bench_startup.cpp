// Time from process start to the first painted home screen, on an existing database, as a ratio
// to a minimal Qt Widgets program that paints one window. Both run as whole processes, in
// alternating pairs, under the offscreen platform, with a home folder of their own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <sys/resource.h>

namespace {

QTemporaryDir &home()
{
    static QTemporaryDir folder;
    return folder;
}

QProcessEnvironment environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home().path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home().filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home().filePath(QStringLiteral(".local/share")));
    return environment;
}

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the program to its end; the wall time in seconds.
double runOnce(const QString &program)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " did not reach its first paint");
    return double(clock.nsecsElapsed()) / 1e9;
}

// Runs the program once unmeasured: warms the caches; for Kinlark it also creates the database.
void warm(const QString &program)
{
    static QStringList warmed;
    if (!warmed.contains(program)) {
        runOnce(program);
        warmed.append(program);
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
void BM_StartupRatioToMinimalQtWindow(benchmark::State &state)
{
    const QString kinlark = QStringLiteral(STARTUP_PROBE);
    const QString minimal = QStringLiteral(MINIMAL_WINDOW);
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

BENCHMARK(BM_StartupRatioToMinimalQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
