#include "tools/backup/Retention.h"

#include "tools/backup/BackupSettings.h"

#include "updater/zip/ccZip.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace torbackup {

bool IsNomeBackup(const QString& path)
{
    static const QRegularExpression own(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}\\.zip$"));
    return own.match(path.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1)).hasMatch();
}

QString partialArchiveOf(const QString& archive)
{
    return archive.chopped(4) + QStringLiteral("-parziale.zip");
}

bool isPartialArchiveName(const QString& name)
{
    static const QRegularExpression partial(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}-parziale\\.zip$"));
    return partial.match(name).hasMatch();
}

bool isWholeArchive(const QString& path)
{
    updater::ccZip zip;
    zip.Init(path);
    return zip.Count() > 0;
}

QStringList applyRetention(const QString& folder, const QString& numBackup)
{
    QStringList failed;
    const double keep = numberOf(numBackup).value_or(0);
    const QDir dir(folder);
    QStringList archives;
    QStringList partials;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsNomeBackup(name))
            archives << name;
        else if (isPartialArchiveName(name))
            partials << name;
    }
    // Sorted by name, as the original folders listed them: the oldest first.
    std::sort(archives.begin(), archives.end());
    QStringList whole;
    for (const QString& name : archives) {
        if (isWholeArchive(dir.filePath(name)))
            whole << name;
    }
    // The newest whole archive always stays, whatever the number says.
    const double excess = std::min(std::nearbyint(static_cast<double>(whole.size()) - keep), // halves to even
                                   static_cast<double>(whole.size()) - 1);
    // The day of the oldest archive kept; empty when every one is kept.
    const QString oldestDay = keep > 0 && excess >= 1 ? whole.at(qsizetype(excess)).left(10) : QString();
    const auto remove = [&](const QString& name) {
        if (!QFile::remove(dir.filePath(name)))
            failed << name;
    };
    for (const QString& name : archives) {
        if (name.left(10) < oldestDay)
            remove(name);
    }
    for (const QString& name : partials) {
        const QString day = name.left(10);
        if (day < oldestDay || archives.contains(day + QStringLiteral(".zip")))
            remove(name);
    }
    return failed;
}

} // namespace torbackup
