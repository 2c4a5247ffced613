/*
 * Writes the upgrader's log lines to the logging category and appends them to an optional run
 * file. setRunLog and the appends share one process-wide file name and company code behind a
 * mutex, so they may run on different threads. Before setRunLog is called, or after it is given an
 * empty file, lines reach the category only.
 */
#include "tools/schemaupgrade/PassedOver.h"

#include "tools/schemaupgrade/RunResult.h"

#include "platform/errors/Error.h"

#include <QFile>
#include <QMutex>

Q_LOGGING_CATEGORY(lcSchemora, "brixola.schemora")

namespace schemora {

namespace {

struct RunLog {
    QMutex mutex;
    QString file;
    QString company;
};

RunLog& runLog()
{
    // Function-local static: it is built on first use, and every caller shares the same file and
    // company.
    static RunLog log;
    return log;
}

void appendToRunLog(const QString& text)
{
    RunLog& log = runLog();
    const QMutexLocker lock(&log.mutex);
    // An empty file name means no run file, so the line stays in the logging category only.
    if (log.file.isEmpty())
        return;
    // The file is opened and closed for each line, so a line written before a crash is already on
    // disk.
    QFile out(log.file);
    // A log that cannot be written stops no upgrade: standard error has the line.
    if (!out.open(QIODevice::Append | QIODevice::Text))
        return;
    out.write((runLogLine(log.company, text) + u'\n').toUtf8());
}

} // namespace

void setRunLog(const QString& file, const QString& company)
{
    RunLog& log = runLog();
    const QMutexLocker lock(&log.mutex);
    log.file = file;
    log.company = company;
}

void logRunLine(const QString& text)
{
    qCInfo(lcSchemora).noquote() << text;
    appendToRunLog(text);
}

void logPassedOver(const QString& what, const std::exception& failure)
{
    QString line;
    // Only platform::Error carries a number. Any other exception is logged with number 0 and its
    // what() text, decoded from the local 8-bit encoding.
    if (const auto* error = dynamic_cast<const platform::Error*>(&failure))
        line = QStringLiteral("%1 - passed over: %2 %3").arg(what).arg(error->number()).arg(error->description());
    else
        line = QStringLiteral("%1 - passed over: 0 %2").arg(what, QString::fromLocal8Bit(failure.what()));
    qCWarning(lcSchemora).noquote() << line;
    appendToRunLog(line);
}

} // namespace schemora
