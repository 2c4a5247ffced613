#include "tests/support/StubRuns.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

namespace {

QList<QStringList> readRuns(const QString& argsFile)
{
    QList<QStringList> runs;
    QFile in(argsFile);
    if (!in.open(QIODevice::ReadOnly))
        return runs;
    for (const QByteArray& line : in.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList arguments;
        for (const QJsonValue& value : QJsonDocument::fromJson(line).array())
            arguments << value.toString();
        runs << arguments;
    }
    return runs;
}

} // namespace

QList<QStringList> waitForStubRuns(const QString& argsFile, int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QList<QStringList> runs = readRuns(argsFile);
    while (runs.size() < count && !deadline.hasExpired()) {
        QThread::msleep(20);
        runs = readRuns(argsFile);
    }
    return runs;
}
