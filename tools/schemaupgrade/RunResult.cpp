/*
 * Turns a run's exit code into the text a caller shows, and names the log each run writes to and
 * the form of its lines. For a run upgraded in part, runResultText calls lastNotMade, which reads
 * that company's most recent result line back from the log, and lists what the run could not make.
 */
#include "tools/schemaupgrade/RunResult.h"

#include "platform/paths/Paths.h"
#include "platform/text/OneLine.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

namespace schemora {

namespace {

constexpr qint64 kReadBack = 64 * 1024; // the end of the log, where the last runs are

// What the company's last run could not make, from its result line; empty
// when that line is another result or the log cannot be read.
QString lastNotMade(const QString& programFolder, const QString& company)
{
    QFile log(runLogFile(programFolder));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Only the last 64 KiB are read, so the first line kept may start partway through.
    log.seek(qMax<qint64>(0, log.size() - kReadBack));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QString own = u' ' + platform::text::oneLine(company) + QStringLiteral(": struttura ");
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        // "yyyy-MM-dd HH:mm:ss" then the company
        if (line->mid(19, own.size()) != own)
            continue;
        // E.g. for company A01, own is " A01: struttura "; stepping back by the length of
        // "struttura " makes text start at "struttura ...", which must then begin with the in-part
        // prefix.
        const QString text = line->mid(19 + own.size() - QStringLiteral("struttura ").size());
        return text.startsWith(inPartText()) ? text.mid(inPartText().size()) : QString();
    }
    return {};
}

} // namespace

QString runLogFile(const QString& programFolder)
{
    return platform::paths::resolve(programFolder, QStringLiteral("Parametri\\Schemora.log"));
}

QString runLogLine(const QString& company, const QString& text)
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' '
        + platform::text::oneLine(company + QStringLiteral(": ") + text);
}

QString inPartText() { return QStringLiteral("struttura aggiornata in parte: "); }

QString runResultText(int exitCode, const QString& company, const QString& programFolder)
{
    switch (exitCode) {
    case Upgraded:
        return {};
    case UpgradedInPart: {
        const QString notMade = lastNotMade(programFolder, company);
        QString text = QStringLiteral("Ditta %1: struttura aggiornata solo in parte").arg(company);
        if (!notMade.isEmpty())
            text += QStringLiteral(":\r") + notMade.split(QStringLiteral("; ")).join(u'\r');
        return text + QStringLiteral("\r(registro: Parametri/Schemora.log)");
    }
    default:
        return QStringLiteral("Ditta %1: struttura non aggiornata (Schemora è terminato con il codice %2; dettagli in "
                              "Parametri/Schemora.log)")
            .arg(company)
            .arg(exitCode);
    }
}

} // namespace schemora
