/*
 * Runs one child program at a time through a QProcess it owns, and turns each way a run can end
 * (failure to start, crash, exit, time-out) into one RunOutcome. start() connects the process's
 * errorOccurred and finished signals and arms a single-shot timer. Each of these paths ends in
 * end(), which stops the timer, clears m_process and queues the finished signal. The destructor
 * kills a child still running and reports nothing.
 */
#include "platform/process/ProcessRun.h"

#include "platform/errors/Error.h"
#include "platform/process/Process.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcProcess)

namespace platform::process {

ProcessRun::ProcessRun(QObject* parent) : QObject(parent)
{
    m_limit = new QTimer(this);
    m_limit->setSingleShot(true);
    // On time-out the process's own signals are cut first, so the finished() that the kill causes
    // does not call end() a second time. Waiting for the kill to complete lets its standard error
    // be read.
    connect(m_limit, &QTimer::timeout, this, [this] {
        if (!m_process)
            return;
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(-1);
        RunOutcome outcome;
        outcome.errorNumber = TimedOut;
        outcome.errors = m_process->readAllStandardError();
        outcome.description = QStringLiteral("Il programma \"%1\" non è terminato entro %2 ms ed è stato fermato.")
                                  .arg(m_program)
                                  .arg(m_timeoutMs);
        end(outcome);
    });
}

ProcessRun::~ProcessRun()
{
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(-1);
        delete m_process;
    }
}

bool ProcessRun::start(const QString& program, const QStringList& arguments, int timeoutMs,
                       const QString& workingFolder, const QByteArray& standardInput)
{
    // A second start is refused while m_process is set. end() clears it, so once an outcome has
    // been reported the same object can start again.
    if (m_process)
        return false;
    m_program = program;
    m_timeoutMs = timeoutMs;
    m_process = new QProcess;
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    if (standardInput.isEmpty())
        m_process->setStandardInputFile(QProcess::nullDevice());
    if (!workingFolder.isEmpty())
        m_process->setWorkingDirectory(workingFolder);

    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or a kill ends in finished()
        RunOutcome outcome;
        outcome.errorNumber = Error::FileNotFound;
        outcome.description = QStringLiteral("Impossibile avviare il programma \"%1\": %2")
                                  .arg(m_program, m_process->errorString());
        qCWarning(lcProcess) << "cannot start" << m_program;
        end(outcome);
    });
    connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        RunOutcome outcome;
        outcome.errors = m_process->readAllStandardError();
        if (status == QProcess::CrashExit) {
            outcome.errorNumber = -1;
            outcome.description = QStringLiteral("Il programma \"%1\" si è interrotto.").arg(m_program);
            qCWarning(lcProcess) << m_program << "crashed";
        } else {
            outcome.exitCode = exitCode;
            if (exitCode != 0)
                outcome.description = QString::fromLocal8Bit(outcome.errors).trimmed();
        }
        end(outcome);
    });
    // The limit starts before the program does, so the time the program takes to start counts too.
    if (timeoutMs >= 0)
        m_limit->start(timeoutMs);
    m_process->start();
    // m_process is tested again because end() may already have cleared it, if the failure to start
    // was reported within start().
    if (m_process && !standardInput.isEmpty()) {
        // Buffered until the child runs; the channel closes once all of it went.
        m_process->write(standardInput);
        m_process->closeWriteChannel();
    }
    return true;
}

void ProcessRun::end(RunOutcome outcome)
{
    m_limit->stop();
    // m_process is cleared first, so isRunning() is false and start() accepts a new run.
    // deleteLater is used, not delete, because end() runs inside a handler of that same process's
    // signal.
    QProcess* process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    process->deleteLater();
    // Always after start() has returned, also when the program could not start.
    QTimer::singleShot(0, this, [this, outcome] { emit finished(outcome); });
}

} // namespace platform::process
