#pragma once
// The runs the tests' stub program recorded: one JSON object a line in the file
// named by BRX_STUB_ARGS_FILE, with its arguments and, when BRX_STUB_RECORD_INPUT
// is "1" in its environment, what it read from standard input.
#include <QList>
#include <QString>
#include <QStringList>

struct StubRun {
    QStringList arguments;
    bool inputRecorded = false;
    QString input; // standard input as UTF-8 text, when recorded
};

// The runs recorded so far. Exact only once the step that would start the stub
// has returned and waited for its child (a detached start: see ProgramStarts).
QList<QStringList> recordedStubRuns(const QString& argsFile);

// Wait (at most timeoutMs) until `count` runs are recorded; the runs found.
QList<StubRun> waitForStubRunRecords(const QString& argsFile, int count, int timeoutMs);
QList<QStringList> waitForStubRuns(const QString& argsFile, int count, int timeoutMs);
