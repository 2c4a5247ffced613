/*
 * Splits an entry name on "/" and accepts it only when every part passes isPlainSegment; printable
 * keeps a name on one line for messages by showing control characters as "?".
 */
#include "updater/zip/EntryName.h"

namespace updater::EntryName {

namespace {

bool isPlainSegment(const QString& segment)
{
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
        return false;
    for (const QChar c : segment) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

std::optional<QStringList> plainSegments(const QString& name)
{
    QString path = name;
    // Only one trailing "/" is dropped: "a//" becomes "a/", whose empty last part is refused, and
    // "", "/" and "//x" are refused the same way.
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (!isPlainSegment(segment))
            return std::nullopt;
    }
    return segments;
}

QString printable(const QString& name)
{
    QString text = name;
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return text;
}

} // namespace updater::EntryName
