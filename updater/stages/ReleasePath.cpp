/*
 * Splits a path from a release list into its names and rejects it whole when any name is not a
 * plain one.
 */
#include "updater/stages/ReleasePath.h"

#include <QRegularExpression>

namespace updater::stages {

std::optional<QStringList> releaseSegments(const QString& path)
{
    QString text = path;
    // Only one leading separator is removed: "\\a" still begins with an empty name and is
    // rejected.
    if (text.startsWith(QLatin1Char('\\')) || text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList segments = text.split(separators);
    // "bin/a.dll" gives "bin" and "a.dll"; an empty path splits into one empty name, so it is
    // rejected.
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")
            || segment.contains(QLatin1Char(':')) || segment.contains(QChar(0)))
            return std::nullopt;
    }
    return segments;
}

} // namespace updater::stages
