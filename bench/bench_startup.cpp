// Time from process start to the first painted home screen, on an existing database, next to a
// minimal Qt Widgets program that paints one window. Both run as whole processes under the
// offscreen platform, with a home folder of their own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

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

void measure(benchmark::State &state, const QString &program)
{
    try {
        static QStringList warmed;
        if (!warmed.contains(program)) {
            runOnce(program); // warms the caches; for Kinlark it also creates the database
            warmed.append(program);
        }
        // CPU time of the process too: on a busy machine it varies far less than the wall time.
        const double cpuBefore = childrenCpuSeconds();
        for (auto _ : state)
            state.SetIterationTime(runOnce(program));
        state.counters["cpu_ms"] = benchmark::Counter((childrenCpuSeconds() - cpuBefore) * 1000.0 / double(state.iterations()));
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void BM_KinlarkToHomeScreen(benchmark::State &state)
{
    measure(state, QStringLiteral(STARTUP_PROBE));
}

void BM_MinimalQtWindow(benchmark::State &state)
{
    measure(state, QStringLiteral(MINIMAL_WINDOW));
}

BENCHMARK(BM_MinimalQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);
BENCHMARK(BM_KinlarkToHomeScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
