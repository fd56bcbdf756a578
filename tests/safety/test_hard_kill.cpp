// Kills a process that runs the write jobs with SIGKILL at random moments, at least 200 times
// within about a minute, and checks the database file and the pedigree folder after each kill.
// The random moments come from a seed printed at the start; to replay a run, give that seed back
// as `--seed <n>` or in the environment variable KINLARK_HARD_KILL_SEED.
#include "write_jobs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdint>
#include <cstdio>
#include <random>

using namespace kinlark::testing;

namespace {

constexpr int minimumKills = 200;
// Kills go on for this long, longer only while fewer than minimumKills were made, and never
// beyond the hard limit.
constexpr qint64 timeBudgetMs = 60'000;
constexpr qint64 hardLimitMs = 180'000;
// One round of the jobs takes some tens of milliseconds; the delays reach into every job.
constexpr int longestDelayMs = 120;

// The seed given on the command line or in the environment, else a fresh one.
std::uint32_t chooseSeed(const QStringList &arguments)
{
    QString given = qEnvironmentVariable("KINLARK_HARD_KILL_SEED");
    const qsizetype option = arguments.indexOf(QStringLiteral("--seed"));
    if (option >= 0 && option + 1 < arguments.size())
        given = arguments[option + 1];
    bool valid = false;
    const std::uint32_t seed = given.toUInt(&valid);
    return valid ? seed : std::random_device{}();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments[1] == QStringLiteral("--write-jobs"))
        runWriteJobs(arguments[2], arguments[3].toUInt());

    QTemporaryDir documents;
    prepareDatabase(documents.path());
    const std::uint32_t seed = chooseSeed(arguments);
    std::printf("seed: %u (replay with --seed %u or KINLARK_HARD_KILL_SEED=%u)\n", seed, seed, seed);
    std::fflush(stdout);
    std::mt19937 random(seed);
    QElapsedTimer clock;
    clock.start();
    int kills = 0;
    int failures = 0;
    int inSnapshot = 0;
    int inRestoreCopy = 0;
    while ((kills < minimumKills || clock.elapsed() < timeBudgetMs) && clock.elapsed() < hardLimitMs) {
        QProcess child;
        child.start(app.applicationFilePath(),
                    {QStringLiteral("--write-jobs"), documents.path(), QString::number(random())});
        if (!child.waitForReadyRead(30'000)) {
            std::fprintf(stderr, "the child did not start: %s\n", qPrintable(child.readAllStandardError()));
            return 1;
        }
        QThread::msleep(random() % (longestDelayMs + 1));
        child.kill(); // SIGKILL
        child.waitForFinished(-1);
        ++kills;
        const QStringList interrupted = interruptedCopies(documents.path());
        inSnapshot += interrupted.contains(QStringLiteral("snapshot")) ? 1 : 0;
        inRestoreCopy += interrupted.contains(QStringLiteral("restore")) ? 1 : 0;
        const QStringList problems = checkAfterKill(documents.path());
        if (!problems.isEmpty()) {
            ++failures;
            std::fprintf(stderr, "after kill %d: %s\n", kills, qPrintable(problems.join(QStringLiteral("; "))));
        }
    }
    std::printf("kills: %d (%d while a snapshot was written, %d while a restore's copy was), failures: %d, "
                "seconds: %.1f, animals saved: %d\n",
                kills, inSnapshot, inRestoreCopy, failures, clock.elapsed() / 1000.0, savedAnimals(documents.path()));
    return failures == 0 && kills >= minimumKills ? 0 : 1;
}
