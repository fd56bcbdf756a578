/*
 * Runs the print program on a PDF path and reports its end through PrintOutcome, a shared object
 * that settles its promise once. Each process handler holds a reference to it. Whichever ends
 * first (finish, failure to start, or the process object's destruction) sets the result, and later
 * calls are ignored. If the last reference goes without a result, the destructor reports an
 * interruption.
 */
#include "platform/system_print_service.h"

#include "platform/plugin_registry.h"

#include <QProcess>
#include <QPromise>

#include <memory>
#include <utility>
#include <stdexcept>

namespace kinlark {

namespace {

// Finishes the promise once: with success or with the error text.
class PrintOutcome
{
public:
    // Starting the promise at once makes the future show as running before any result arrives.
    PrintOutcome() { _promise.start(); }
    ~PrintOutcome() { fail(QStringLiteral("printing was interrupted")); }

    QFuture<void> future() { return _promise.future(); }

    void succeed()
    {
        // std::exchange sets the flag and returns the old value in one step, so a second success
        // or failure is dropped.
        if (std::exchange(_done, true))
            return;
        _promise.finish();
    }

    void fail(const QString &message)
    {
        if (std::exchange(_done, true))
            return;
        // The exception is set before finish, so waiting on the future throws it.
        _promise.setException(std::make_exception_ptr(std::runtime_error(message.toStdString())));
        _promise.finish();
    }

private:
    QPromise<void> _promise;
    bool _done = false;
};

QString failureText(QProcess &process, const QString &program, int exitCode)
{
    const QString output = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (!output.isEmpty())
        return output;
    return QStringLiteral("%1 ended with exit code %2").arg(program).arg(exitCode);
}

} // namespace

QFuture<void> SystemPrintService::printPdf(QString path)
{
    // Shared ownership keeps the outcome alive while any handler still exists, independent of the
    // service's lifetime.
    auto outcome = std::make_shared<PrintOutcome>();
    auto *process = new QProcess;
    const QString program = _program;
    QObject::connect(process, &QProcess::finished, process,
                     [process, outcome, program](int exitCode, QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit && exitCode == 0)
                             outcome->succeed();
                         else
                             outcome->fail(failureText(*process, program, exitCode));
                         // deleteLater is used because the process is still emitting finished. Its
                         // later destruction fires the destroyed handler, which finds the outcome
                         // already settled.
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, outcome, program](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        outcome->fail(QStringLiteral("%1 could not be started: %2").arg(program, process->errorString()));
        // FailedToStart is not followed by finished, so the process is released here instead.
        process->deleteLater();
    });
    // This handler has no context object, so it runs as the process is destroyed. A process gone
    // before finishing gives "printing was interrupted".
    QObject::connect(process, &QObject::destroyed, [outcome] { outcome->fail(QStringLiteral("printing was interrupted")); });
    process->start(_program, {path});
    return outcome->future();
}

void registerPrintingPlugin(PluginRegistrar &registrar)
{
    registrar.services().setPrintService(std::make_shared<SystemPrintService>());
}

} // namespace kinlark
