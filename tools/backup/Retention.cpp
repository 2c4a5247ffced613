#include "tools/backup/Retention.h"

#include "tools/backup/BackupSettings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace torbackup {

namespace {

bool digits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

bool IsNomeBackup(const QString& path)
{
    const QString name = path.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    if (name.size() < 14 || !name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        return false;
    const QStringView n(name);
    return digits(n.mid(0, 4)) && n.at(4) == u'-' && digits(n.mid(5, 2)) && n.at(7) == u'-' && digits(n.mid(8, 2));
}

QStringList applyRetention(const QString& folder, const QString& numBackup)
{
    QStringList failed;
    const double keep = numberOf(numBackup).value_or(0);
    if (keep <= 0)
        return failed;
    QStringList archives;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsNomeBackup(name))
            archives << name;
    }
    // Sorted by name, as the original folders listed them: the oldest first.
    std::sort(archives.begin(), archives.end());
    double excess = std::nearbyint(static_cast<double>(archives.size()) - keep); // halves to even
    for (const QString& name : archives) {
        if (excess < 1)
            break;
        if (!QFile::remove(QDir(folder).filePath(name)))
            failed << name;
        --excess;
    }
    return failed;
}

} // namespace torbackup
