/*
 * Reads the update list and pulls single fields out of its lines by their text position. No
 * function checks a whole line: each looks only for its own marker or field and answers nullopt or
 * an empty string when that is missing. isFolderLine builds on sizeOf and fileTimeOf, and
 * fileLineKey yields text shaped like the end of a local line.
 */
#include "updater/stages/ListFile.h"

#include <QFile>
#include <QRegularExpression>

namespace updater::stages {

std::optional<QStringList> readListLines(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(in.readAll());
    // "\r\n" comes first in the alternation, so a CR LF pair is one line end and not two with an
    // empty line between.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // An empty file splits into one empty string, which the next step removes, so it gives an
    // empty list.
    QStringList lines = text.split(lineEnd);
    // A final line end closes the last line; it does not open another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isFolderLine(const QString& line)
{
    // The search starts at index 1, so ",0," must begin at the second character or later.
    if (line.indexOf(QLatin1String(",0,"), 1) < 0)
        return false;
    // An empty file's line holds ",0," as well; unlike a folder's ("|0,0") it
    // carries the file's time.
    const std::optional<quint64> time = fileTimeOf(line);
    // "\bin,0,d,|0,0" has size 0 and time 0, so it is a folder; "\a.txt,0,d,|1,5" has size 0 and a
    // time, so it is a file.
    return sizeOf(line) != 0 || !time || *time == 0;
}

QString folderPart(const QString& line)
{
    const QString rest = line.mid(1);
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    // The first character is dropped: "\bin\x,0,..." gives "bin\x".
    return comma < 0 ? rest : rest.left(comma);
}

QString fileLineKey(const QString& line)
{
    const qsizetype bar = line.indexOf(QLatin1String(",|"));
    // The comma is kept: "\a.dll,12,d,|1,2" gives "\a.dll,12,d,", which ends the way a local line
    // does.
    return bar < 0 ? QString() : line.left(bar + 1);
}

QString relativePathOf(const QString& line)
{
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    return comma < 0 ? line : line.left(comma);
}

std::optional<qint32> sizeOf(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char(','));
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const qint32 size = fields.at(1).trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(size) : std::nullopt;
}

std::optional<quint64> fileTimeOf(const QString& line)
{
    const qsizetype bar = line.indexOf(QLatin1String(",|"));
    if (bar < 0)
        return std::nullopt;
    const QStringList halves = line.mid(bar + 2).split(QLatin1Char(','));
    if (halves.size() != 2)
        return std::nullopt;
    bool highOk = false;
    bool lowOk = false;
    const qint32 high = halves.at(0).trimmed().toInt(&highOk);
    const qint32 low = halves.at(1).trimmed().toInt(&lowOk);
    if (!highOk || !lowOk)
        return std::nullopt;
    // Each half goes through quint32, so a negative half keeps its bits rather than spreading its
    // sign: high 1 and low -1 give 0x1FFFFFFFF.
    return quint64(quint32(high)) << 32 | quint64(quint32(low));
}

} // namespace updater::stages
