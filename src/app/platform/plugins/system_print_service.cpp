/*
 * Runs the print program on a PDF path and reports its end through a FinishOnce future. Three
 * handlers can end it: a normal finish, a failure to start, or the destruction of the process
 * object. A zero exit code with a normal exit counts as success, and anything else fails with the
 * program's error text.
 */
#include "platform/plugins/system_print_service.h"

#include "platform/plugins/plugin_registry.h"

#include "async/finish_once.h"

#include <QProcess>

#include <stdexcept>

namespace kinlark {

namespace {

std::exception_ptr printError(const QString &message)
{
    return std::make_exception_ptr(std::runtime_error(message.toStdString()));
}

QString failureText(QProcess &process, const QString &program, int exitCode)
{
    // Standard error is preferred. With none, the message names the program and code, e.g. "lp
    // ended with exit code 1".
    const QString output = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (!output.isEmpty())
        return output;
    return QStringLiteral("%1 ended with exit code %2").arg(program).arg(exitCode);
}

} // namespace

QFuture<void> SystemPrintService::printPdf(QString path)
{
    const FinishOnce<void> outcome(printError(QStringLiteral("printing was interrupted")));
    auto *process = new QProcess;
    // The program is copied into the handlers so they do not refer to the service, which may be
    // destroyed before the process ends.
    const QString program = _program;
    QObject::connect(process, &QProcess::finished, process,
                     [process, outcome, program](int exitCode, QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit && exitCode == 0)
                             outcome.finish();
                         else
                             outcome.fail(printError(failureText(*process, program, exitCode)));
                         process->deleteLater();
                     });
    QObject::connect(
        process, &QProcess::errorOccurred, process, [process, outcome, program](QProcess::ProcessError error) {
            // Crashes and other errors also end in finished. Only a failure to start, after which
            // finished is not emitted, is handled here.
            if (error != QProcess::FailedToStart)
                return;
            outcome.fail(
                printError(QStringLiteral("%1 could not be started: %2").arg(program, process->errorString())));
            process->deleteLater();
        });
    // This handler has no context object, so it runs while the process is being destroyed. A
    // process deleted before it finishes ends the future with the interruption error.
    QObject::connect(process, &QObject::destroyed,
                     [outcome] { outcome.fail(printError(QStringLiteral("printing was interrupted"))); });
    // The path goes straight to the program as an argument, so spaces or shell characters in it
    // need no quoting.
    process->start(_program, {path});
    return outcome.future();
}

void registerPrintingPlugin(PluginRegistrar &registrar)
{
    registrar.services().setPrintService(std::make_shared<SystemPrintService>());
}

} // namespace kinlark
