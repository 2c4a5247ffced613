#pragma once
// A program run without blocking the user interface: started with a program and
// an argument list (never a shell), it reports its end on the caller's thread,
// and a program that runs past its time-out is killed.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;
class QTimer;

namespace platform::process {

// How a run ended.
struct RunOutcome {
    int errorNumber = 0;   // 0: the program ended by itself; Error::FileNotFound (53):
                           // it could not start; TimedOut: killed after the time-out;
                           // -1: it crashed
    int exitCode = -1;     // the program's exit code when errorNumber is 0
    QString description;   // what went wrong, in words for a box (empty when nothing did)
    QByteArray errors;     // what it wrote on its standard error
    bool succeeded() const { return errorNumber == 0 && exitCode == 0; }
};

class ProcessRun : public QObject {
    Q_OBJECT

public:
    explicit ProcessRun(QObject* parent = nullptr);
    // A program still running is killed (finished is not emitted).
    ~ProcessRun() override;

    // Starts and returns at once; false, and nothing started, while a run is
    // under way. timeoutMs < 0: no limit. Standard output is discarded;
    // standardInput is written, then closed (empty: the child reads nothing).
    bool start(const QString& program, const QStringList& arguments, int timeoutMs,
               const QString& workingFolder = {}, const QByteArray& standardInput = {});
    bool isRunning() const { return m_process != nullptr; }

signals:
    // Once per start, on the thread that started it, after start() has returned.
    void finished(const platform::process::RunOutcome& outcome);

private:
    void end(RunOutcome outcome);

    QString m_program;
    int m_timeoutMs = -1;
    QProcess* m_process = nullptr;
    QTimer* m_limit = nullptr;
};

} // namespace platform::process
