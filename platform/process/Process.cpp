/*
 * Wraps QProcess. startDetached launches a program without waiting and logs the outcome.
 * runAndWait starts a child, feeds it standard input, and waits up to a limit. It turns a failed
 * start or a timeout into platform::Error and a crash into -1. commandLineText joins arguments
 * with single spaces.
 */
#include "platform/process/Process.h"

#include "platform/errors/Error.h"

#include <QLoggingCategory>
#include <QProcess>

Q_LOGGING_CATEGORY(lcProcess, "brixola.process")

namespace platform::process {

bool startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    const bool started = process.startDetached();
    if (!started)
        qCWarning(lcProcess) << "cannot start" << program;
    else
        qCInfo(lcProcess).noquote() << "started" << program;
    return started;
}

int runAndWait(const QString& program, const QStringList& arguments, int timeoutMs,
               const QString& workingFolder, const QByteArray& standardInput)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The child's output goes where ours goes: nothing to buffer, nothing to block on.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start();
    // Waits without limit for the start. A failure becomes FileNotFound carrying Qt's reason.
    if (!process.waitForStarted(-1))
        throw Error(Error::FileNotFound, QStringLiteral("Impossibile avviare il programma \"%1\": %2")
                                             .arg(program, process.errorString()));
    if (!standardInput.isEmpty())
        process.write(standardInput);
    // Closed even when there is no input, so a child reading stdin sees end of file instead of
    // waiting forever.
    process.closeWriteChannel();

    // A negative timeout waits without limit. The state check keeps a child that has already ended
    // from being treated as timed out.
    if (!process.waitForFinished(timeoutMs < 0 ? -1 : timeoutMs)
        && process.state() != QProcess::NotRunning) {
        // Killed and then waited for, so the child has ended before the error is thrown.
        process.kill();
        process.waitForFinished(-1);
        throw Error(TimedOut, QStringLiteral("Il programma \"%1\" non è terminato entro %2 ms ed è stato fermato.")
                                  .arg(program)
                                  .arg(timeoutMs));
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        qCWarning(lcProcess) << program << "crashed";
        return -1;
    }
    return process.exitCode();
}

QString commandLineText(const QStringList& arguments)
{
    return arguments.join(QLatin1Char(' '));
}

} // namespace platform::process
