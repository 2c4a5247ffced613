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
    if (keep <= 0)
        return failed;
    const QDir dir(folder);
    QStringList archives;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsNomeBackup(name))
            archives << name;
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
    if (excess < 1)
        return failed;
    const QString oldestKept = whole.at(qsizetype(excess));
    for (const QString& name : archives) {
        if (name >= oldestKept)
            break;
        if (!QFile::remove(dir.filePath(name)))
            failed << name;
    }
    return failed;
}

} // namespace torbackup
