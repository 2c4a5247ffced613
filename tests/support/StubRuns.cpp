/*
 * Reads the stub program's record file, one JSON object per line, into StubRun values, polling it
 * every 20 ms until enough records appear or the deadline passes. waitForStubRuns keeps only each
 * run's arguments, and recordedStubRuns asks for zero records with no wait, so it reads the file
 * once.
 */
#include "tests/support/StubRuns.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

QList<StubRun> readRuns(const QString& argsFile)
{
    QList<StubRun> runs;
    QFile in(argsFile);
    // A file that does not exist yet or cannot be opened counts as no runs, so the waiting loop
    // keeps polling.
    if (!in.open(QIODevice::ReadOnly))
        return runs;
    for (const QByteArray& line : in.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // A line that is not a JSON object still yields a run, with no arguments and inputRecorded
        // false.
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        StubRun run;
        for (const QJsonValue& value : record.value(QStringLiteral("arguments")).toArray())
            run.arguments << value.toString();
        // Tells a recorded empty input apart from no input recorded; input alone is empty in both
        // cases.
        run.inputRecorded = record.contains(QStringLiteral("input"));
        run.input = record.value(QStringLiteral("input")).toString();
        runs << run;
    }
    return runs;
}

} // namespace

QList<StubRun> waitForStubRunRecords(const QString& argsFile, int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QList<StubRun> runs = readRuns(argsFile);
    // The file is read once before the deadline is checked, so a timeout of 0 still returns what
    // is on file; with count 0 the loop never runs.
    while (runs.size() < count && !deadline.hasExpired()) {
        QThread::msleep(20);
        runs = readRuns(argsFile);
    }
    return runs;
}

QList<QStringList> waitForStubRuns(const QString& argsFile, int count, int timeoutMs)
{
    QList<QStringList> arguments;
    for (const StubRun& run : waitForStubRunRecords(argsFile, count, timeoutMs))
        arguments << run.arguments;
    return arguments;
}

QList<QStringList> recordedStubRuns(const QString& argsFile)
{
    return waitForStubRuns(argsFile, 0, 0);
}
